#ifndef MOSSFERN_SPI_IMAGE_PNM_DECODER_H
#define MOSSFERN_SPI_IMAGE_PNM_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// The portable bitmap, grey map and pixel map (P1 to P6), plain (numbers as
// text) and binary, with comments wherever the header has white space, and
// any maxval from 1 to 65535. Samples are narrowed to 8 bits with rounding,
// a sample above maxval is taken as maxval, and a bitmap's 1 is black. The
// pixels come as grey (bitmaps and grey maps) or red, green and blue.

// "P1" to "P6", then white space or a comment.
bool SniffPnm(const unsigned char* data, std::size_t size);

// 0, or 3 for a header that is broken. A side of more digits than any
// picture has comes back just past the size limit, to be refused as too
// large.
int ReadPnmHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels; 3 for data that is broken or ends early, 4 when memory
// runs out or the picture is beyond the size limits. The hook is told only
// at the end, by the caller. PNM carries no colour profile: `profile` stays
// as it is.
int DecodePnm(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
              StoredPicture* picture);

#endif
