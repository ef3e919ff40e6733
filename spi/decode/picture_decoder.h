#ifndef MOSSFERN_SPI_DECODE_PICTURE_DECODER_H
#define MOSSFERN_SPI_DECODE_PICTURE_DECODER_H

#include "spi/colour/picture_pixels.h"
#include "spi/decode/picture_format.h"
#include "spi/decode/pixel_walk.h"
#include "spi/decode/plugin_settings.h"

#include <cstddef>

// A plug-in's decoding, free of Win32: from the bytes of a picture file to
// the upright pixels that become its DIB, for the formats of the table it is
// given (each row's own decoder reads the format; the steps here are the
// same for all of them). Every function reads no byte at or beyond
// data + size, and answers a broken, truncated or hostile file with one of
// the Susie result codes (plugins/susie_result.h).

// Pictures larger than these are refused as too large to hold (code 4)
// before any pixel is decoded. What limits a picture is its pixel count;
// a side may be as long as the formats' 16-bit fields allow, so that a
// phone's 20000 x 2000 panorama shows.
const int kMaxPictureSide = 65535;
const long long kMaxPicturePixels = 256LL * 1000 * 1000;

struct PictureHeader {
    const PictureFormat* format;  // the table's row that reads it
    int width;  // as stored in the file
    int height;
    int bit_count;  // of the DIB that DecodePicture delivers: 24, or 32 when the format can be see-through
    int orientation;  // EXIF, 1 to 8; 1 for a format that records none
};

// What the picture is, read from its headers without decoding the pixels.
// 0 on success; 2 for a format not in `formats`, 3 for a broken header or
// one the decoder cannot follow, 4 for a picture too large.
int ReadPictureHeader(const PictureFormatTable& formats, const unsigned char* data, std::size_t size,
                      PictureHeader* header);

struct DecodedPicture {
    unsigned char* pixels;  // rows top-down as stored; owned, see ReleaseDecodedPicture
    int channels;  // bytes per pixel: 1 grey, 2 and alpha, 3 red, green, blue, 4 and alpha
    int bit_count;  // of the DIB, as ReadPictureHeader gives it
    PixelWalk walk;  // reads `pixels` as the upright picture
};

// Decodes the whole picture, telling `progress` (which may be none) how many
// stored rows are done, at the end at least. 0 on success, when `picture`
// owns its pixels; otherwise 2, 3 or 4 as ReadPictureHeader, 3 also for pixel
// data that is broken or ends early (a JPEG that ends early is shown as far
// as it goes), 4 when memory runs out, 1 when the hook asked to stop, and
// `picture` owns nothing. The settings say whether the picture's colour
// profile turns its colours into sRGB (a grey picture with a grey profile
// then comes back as red, green and blue) and whether its orientation tag
// turns it upright.
int DecodePicture(const PictureFormatTable& formats, const unsigned char* data, std::size_t size,
                  const PluginSettings& settings, const ProgressHook* progress, DecodedPicture* picture);

void ReleaseDecodedPicture(DecodedPicture* picture);

// Decodes the picture straight into the pixel block of its DIB: the shown
// size, header.bit_count bits, rows bottom-up and padded as DibBitsSize
// (spi/decode/dib_writer.h) counts them. `header` is what ReadPictureHeader gave
// for these bytes, its orientation 1 when the settings leave pictures as
// stored. An opaque picture that needs no turn, of a format whose
// decoder can write a DIB (JPEG), goes into the block row by row as it
// decodes, each group of rows once `gate` (which may be none) lets it; every
// other picture through the format's decoder and the DIB writer, once the
// gate lets the whole block be written. Results as DecodePicture; the
// block's content is undefined after a failure.
int DecodePictureToDib(const unsigned char* data, std::size_t size, const PictureHeader& header,
                       const PluginSettings& settings, const ProgressHook* progress, const WriteGate* gate,
                       unsigned char* bits);

#endif
