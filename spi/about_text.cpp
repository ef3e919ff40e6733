/*
 * Fills one format string with the plug-in's title and the versions of its decoding libraries. The
 * WebP version is asked of the library at run time; the others are constants of the headers built
 * against.
 */
#include "spi/about_text.h"

#include "spi/image_plugin.h"

#include <cstdio>
// clang-format off: jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>
#include <tiffvers.h>
#include <webp/decode.h>
#include <zlib.h>

int FormatAboutText(char* buffer, std::size_t size)
{
    // Packed in decimal, three digits each for minor and revision: 3001002 prints as 3.1.2.
    const int jpeg = LIBJPEG_TURBO_VERSION_NUMBER;
    // major << 16 | minor << 8 | revision
    const int webp = WebPGetDecoderVersion();
    // A result of size or more means that the text was cut short.
    return std::snprintf(buffer, size,
                         "%s\n\n"
                         "JPEG: libjpeg-turbo %d.%d.%d. This software is based in part on the work of the "
                         "Independent JPEG Group.\n"
                         "PNG: libpng %s, with zlib %s.\n"
                         "GIF: giflib %d.%d.%d.\n"
                         "TIFF: libtiff %d.%d.%d.\n"
                         "WebP: libwebp %d.%d.%d.\n"
                         "BMP, TGA and PNM: stb_image.",
                         kImagePlugin.title, jpeg / 1000000, jpeg / 1000 % 1000, jpeg % 1000, PNG_LIBPNG_VER_STRING,
                         ZLIB_VERSION, GIFLIB_MAJOR, GIFLIB_MINOR, GIFLIB_RELEASE, TIFFLIB_MAJOR_VERSION,
                         TIFFLIB_MINOR_VERSION, TIFFLIB_MICRO_VERSION, webp >> 16, (webp >> 8) & 0xFF, webp & 0xFF);
}
