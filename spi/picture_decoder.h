#pragma once

#include "spi/image_format.h"
#include "spi/pixel_walk.h"

#include <cstddef>

// The bundled plug-in's decoding, free of Win32: from the bytes of a picture
// file to the upright pixels that become its DIB. Every function reads no byte
// at or beyond data + size, and answers a broken, truncated or hostile file
// with one of the Susie result codes (spi/spi_result.h).

// Pictures larger than these are refused as too large to hold (code 4)
// before any pixel is decoded.
const int kMaxPictureSide = 16384;
const long long kMaxPicturePixels = 256LL * 1000 * 1000;

struct PictureHeader {
    ImageFormat format;
    int width;        // as stored in the file
    int height;
    int has_alpha;    // 1 when the format's pixels carry an alpha channel
    int orientation;  // EXIF, 1 to 8; 1 for every format but JPEG
};

// What the picture is, read from its headers without decoding the pixels.
// 0 on success; 2 for an unknown format, 3 for a broken header, 4 for a
// picture too large.
int ReadPictureHeader(const unsigned char* data, std::size_t size, PictureHeader* header);

struct DecodedPicture {
    unsigned char* pixels;  // rows top-down as stored; owned, see ReleaseDecodedPicture
    int channels;           // bytes per pixel: 1 grey, 2 and alpha, 3 red, green, blue, 4 and alpha
    int bit_count;          // of the DIB: 24, or 32 when some pixel is not opaque
    PixelWalk walk;         // reads `pixels` as the upright picture
};

// Decodes the whole picture. 0 on success, when `picture` owns its pixels;
// otherwise 2, 3 or 4 as ReadPictureHeader, 3 also for pixel data that is
// broken or ends early, 4 when memory runs out, and `picture` owns nothing.
int DecodePicture(const unsigned char* data, std::size_t size, DecodedPicture* picture);

void ReleaseDecodedPicture(DecodedPicture* picture);
