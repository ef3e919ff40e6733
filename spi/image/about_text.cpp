/*
 * Fills the about text with a single snprintf. Most versions are constants from the headers
 * compiled against; those of brotli and libwebp are asked of the libraries at run time.
 */
#include "spi/image/about_text.h"

#include "spi/image/image_plugin.h"

#include <cstdio>
// clang-format off: jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// clang-format on
#include <brotli/decode.h>
#include <gif_lib.h>
#include <hwy/highway.h>
#include <jxl/version.h>
#include <lcms2.h>
#include <png.h>
#include <tiffvers.h>
#include <webp/decode.h>
#include <zlib.h>

int FormatAboutText(char* buffer, std::size_t size)
{
    // Packed in decimal, three digits each for minor and patch: 3001002 splits into 3.1.2.
    const int jpeg = LIBJPEG_TURBO_VERSION_NUMBER;
    // For example, 0x1001000 splits into 1.1.0.
    const unsigned brotli = BrotliDecoderVersion();  // major << 24 | minor << 12 | patch
    // major << 16 | minor << 8 | revision
    const int webp = WebPGetDecoderVersion();
    // The arguments must stay in the order of the format's fields. snprintf returns the
    // untruncated length, so a result of size or more means the text was cut. LCMS_VERSION loses
    // its last digit: 2160 shows as 2.16.
    return std::snprintf(buffer, size,
                         "%s\n\n"
                         "JPEG: libjpeg-turbo %d.%d.%d. This software is based in part on the work of the "
                         "Independent JPEG Group.\n"
                         "PNG: libpng %s, with zlib %s.\n"
                         "GIF: giflib %d.%d.%d.\n"
                         "TIFF: libtiff %d.%d.%d.\n"
                         "WebP: libwebp %d.%d.%d.\n"
                         "JPEG XL: libjxl %d.%d.%d, with highway %d.%d.%d and brotli %u.%u.%u.\n"
                         "Colour profiles: Little CMS (lcms2) %d.%d.",
                         kImagePlugin.title, jpeg / 1000000, jpeg / 1000 % 1000, jpeg % 1000, PNG_LIBPNG_VER_STRING,
                         ZLIB_VERSION, GIFLIB_MAJOR, GIFLIB_MINOR, GIFLIB_RELEASE, TIFFLIB_MAJOR_VERSION,
                         TIFFLIB_MINOR_VERSION, TIFFLIB_MICRO_VERSION, webp >> 16, (webp >> 8) & 0xFF, webp & 0xFF,
                         JPEGXL_MAJOR_VERSION, JPEGXL_MINOR_VERSION, JPEGXL_PATCH_VERSION, HWY_MAJOR, HWY_MINOR,
                         HWY_PATCH, brotli >> 24, brotli >> 12 & 0xFFF, brotli & 0xFFF, LCMS_VERSION / 1000,
                         LCMS_VERSION / 10 % 100);
}
