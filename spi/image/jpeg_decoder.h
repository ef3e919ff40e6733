#ifndef MOSSFERN_SPI_IMAGE_JPEG_DECODER_H
#define MOSSFERN_SPI_IMAGE_JPEG_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// JPEG through libjpeg-turbo: baseline, progressive and arithmetic coding,
// every sampling the library follows, grey (1 channel), YCbCr and RGB
// (3 channels), CMYK and YCCK (turned into 3 channels of red, green, blue). A
// file that ends early is shown as far as it decodes, as libjpeg itself
// does; the library's warnings are not shown anywhere.

// Whether the bytes begin as a JPEG file does: a start-of-image marker and
// the next marker's first byte.
bool SniffJpeg(const unsigned char* data, std::size_t size);

// 0 and the stored size and EXIF orientation (spi/decode/exif_orientation.h), or 3
// for a header the library refuses or a colour space or sampling it cannot
// turn into red, green and blue, 4 when memory runs out.
int ReadJpegHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels; 3 for data the library gives up on, 4 when memory runs
// out, 1 when the hook (told after every group of rows) asks to stop. With a
// `profile` (none: colour profiles are not looked for), the ICC profile of
// the file's APP2 segments comes back in it for grey and colour pictures; a
// CMYK one is turned into red, green and blue through its own CMYK profile
// already, and `profile` comes back empty.
int DecodeJpeg(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
               StoredPicture* picture);

// The same decode straight into the pixel block of a 24-bit DIB of the
// stored size: rows bottom-up, `stride` bytes apart, blue, green, red,
// padding zero, each group of rows written once `gate` (which may be none)
// lets it. 3 also when the picture is not width x height. With `colour`, the
// file's ICC profile turns the rows into sRGB as they are decoded.
int DecodeJpegToDib(const unsigned char* data, std::size_t size, bool colour, const ProgressHook* progress,
                    const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride);

#endif
