#include "spi/image/image_plugin.h"

#include "spi/image/about_text.h"
#include "spi/image/bmp_decoder.h"
#include "spi/image/gif_decoder.h"
#include "spi/image/jpeg_decoder.h"
#include "spi/image/jxl_decoder.h"
#include "spi/image/png_decoder.h"
#include "spi/image/pnm_decoder.h"
#include "spi/image/psd_decoder.h"
#include "spi/image/tga_decoder.h"
#include "spi/image/tiff_decoder.h"
#include "spi/image/webp_decoder.h"

#include "mossfern_version.h"

namespace {

// Rows in the order of the info texts. The signatures exclude each other, so
// the order of the sniffs does not matter: TGA has no magic number, but its
// header check wants a colour-map type of 0 or 1 as the second byte, which
// no other row's signature has (JPEG XL's container begins 00 00 00 0C, an
// image type of 0).
// clang-format off
const PictureFormat kFormats[] = {
    {SniffJpeg, ReadJpegHeader, DecodeJpeg, DecodeJpegToDib, "*.jpg;*.jpeg;*.jpe;*.jfif", "JPEG file"},
    {SniffPng, ReadPngHeader, DecodePng, nullptr, "*.png", "PNG file"},
    {SniffGif, ReadGifHeader, DecodeGif, nullptr, "*.gif", "GIF file (first frame)"},
    {SniffBmp, ReadBmpHeader, DecodeBmp, DecodeBmpToDib, "*.bmp;*.dib", "Windows bitmap"},
    {SniffTga, ReadTgaHeader, DecodeTga, DecodeTgaToDib, "*.tga", "TGA file"},
    {SniffPsd, ReadPsdHeader, DecodePsd, nullptr, "*.psd", "Photoshop file (composite)"},
    {SniffPnm, ReadPnmHeader, DecodePnm, nullptr, "*.pnm;*.ppm;*.pgm;*.pbm",
     "Portable anymap (PBM, PGM, PPM; plain and binary)"},
    {SniffTiff, ReadTiffHeader, DecodeTiff, DecodeTiffToDib, "*.tif;*.tiff", "TIFF file (first page)"},
    {SniffWebp, ReadWebpHeader, DecodeWebp, DecodeWebpToDib, "*.webp", "WebP file (first frame)"},
    {SniffJxl, ReadJxlHeader, DecodeJxl, DecodeJxlToDib, "*.jxl", "JPEG XL file"},
};
// clang-format on

}  // namespace

const PicturePlugin kImagePlugin = {
    "mossfern_image.spi",
    "Mossfern image plug-in " MOSSFERN_VERSION_TEXT
    " (JPEG, PNG, GIF, BMP, TGA, PSD, PNM, TIFF, WebP, JPEG XL) by the Mossfern developers",
    {kFormats, sizeof kFormats / sizeof kFormats[0]},
    FormatAboutText,
};
