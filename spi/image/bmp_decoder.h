#ifndef MOSSFERN_SPI_IMAGE_BMP_DECODER_H
#define MOSSFERN_SPI_IMAGE_BMP_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// Windows and OS/2 bitmaps: the core (12-byte), info (40), bit-field (52,
// 56), version-4 (108) and version-5 (124) headers; bottom-up and top-down
// rows; 1, 4 and 8 bits through a palette of any length (an index past it
// is black), 16 and 32 bits through bit fields of any widths (5-5-5 and
// 8-8-8 when the file gives none), 24 bits; RLE8 and RLE4, whose pixels the
// codes leave unwritten show the palette's first entry. A 32-bit or 16-bit
// picture has alpha only when its compression is BI_ALPHABITFIELDS, or
// BI_BITFIELDS with a header that holds an alpha mask; the fourth byte of a
// plain 32-bit picture is padding.

// "BM", then at 14 the size of the info header, one of the versions above.
bool SniffBmp(const unsigned char* data, std::size_t size);

// 0; 3 for a header that is broken or of a kind not read, or uncompressed
// pixels that end early, 4 for a side or pixel count beyond the road's
// limits (spi/decode/picture_decoder.h).
int ReadBmpHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels (3 channels, or 4 with alpha); 3 and 4 as above (an RLE
// stream that ends early shows what it wrote), 4 also when memory runs out. The hook is told only at the end,
// by the caller. A version-5 header's colour profile is not read: `profile`
// stays as it is.
int DecodeBmp(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
              StoredPicture* picture);

// An opaque picture straight into a 24-bit DIB block, as the row's
// decode_to_dib (spi/decode/picture_format.h): uncompressed rows one by one
// down the block, RLE once the gate lets the whole block be written.
int DecodeBmpToDib(const unsigned char* data, std::size_t size, bool colour, const ProgressHook* progress,
                   const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride);

#endif
