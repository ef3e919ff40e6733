#ifndef MOSSFERN_SPI_IMAGE_TGA_DECODER_H
#define MOSSFERN_SPI_IMAGE_TGA_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// Truevision TGA: colour-mapped (types 1 and 9, map entries of 15, 16, 24 or
// 32 bits, 8- or 16-bit indices), true colour (2 and 10, 15, 16, 24 or 32
// bits) and grey (3 and 11, 8 bits, or 16 as grey and alpha), raw or
// run-length coded, stored from any of the four corners. The pixels come
// upright, grey as one channel (two with alpha), colour as red, green, blue
// and alpha where the file has it. Alpha is read as Pillow and ImageMagick
// read it: every 32-bit pixel and map entry carries it whatever the
// descriptor says (neither looks at the version 2 footer's attribute type),
// a 16-bit pixel's top bit only when the descriptor counts an alpha bit, a
// 16-bit map entry's never. An index outside the map shows opaque black.

// A TGA file has no signature, so its 18-byte header must be consistent
// (its fields are listed beside the check). Reads no byte at or beyond
// data + size.
bool SniffTga(const unsigned char* data, std::size_t size);

// 0, or 3 for a header the decoder does not follow.
int ReadTgaHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels; 3 for data that is broken or ends early, 4 when memory
// runs out or the picture is beyond the size limits. The hook is told only
// at the end, by the caller. TGA carries no colour profile: `profile` stays
// as it is.
int DecodeTga(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
              StoredPicture* picture);

// An opaque picture straight into a 24-bit DIB block, as PictureFormat's
// decode_to_dib: rows bottom-up, `stride` bytes apart.
int DecodeTgaToDib(const unsigned char* data, std::size_t size, bool colour, const ProgressHook* progress,
                   const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride);

#endif
