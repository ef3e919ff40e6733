#ifndef MOSSFERN_SPI_IMAGE_PNG_DECODER_H
#define MOSSFERN_SPI_IMAGE_PNG_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// PNG through libpng: every colour type and bit depth of the standard,
// interlaced or not. Palettes become red, green and blue, grey stays grey, a
// tRNS chunk (a transparent grey value or colour, or palette opacities) and
// an alpha channel become 32 bits, 16-bit samples keep their high byte, and
// grey of 1, 2 or 4 bits is scaled up to 8. The decoder applies no gamma or
// colour chunk itself; it hands what they say to the shared colour step.
// libpng's warnings go nowhere.

// Whether the bytes begin with PNG's eight-byte signature.
bool SniffPng(const unsigned char* data, std::size_t size);

// 0, or 3 for a signature or header libpng refuses, 4 when memory runs out.
int ReadPngHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels; 3 for broken or missing data (libpng checks every
// critical chunk's checksum and the compressed data), 4 when memory runs out.
// The hook is told only at the end, by the caller. With a `profile` (none:
// colour profiles are not looked for), what the file says of its colours
// comes back in it, in the order the PNG standard ranks the chunks: the
// iCCP chunk's profile; nothing for an sRGB chunk; else a profile built from
// the cHRM and gAMA chunks, when there are any.
int DecodePng(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
              StoredPicture* picture);

#endif
