#ifndef MOSSFERN_IMAGING_DIB_CONVERSION_H
#define MOSSFERN_IMAGING_DIB_CONVERSION_H

#include <cstddef>

#include "imaging/image32.h"

// Turns a DIB of 1, 4, 8, 16, 24 or 32 bits per pixel into the image. info
// is the BITMAPINFO block and bits the pixel rows, with the byte size of
// each; nothing outside the two blocks is read, and the image keeps no
// pointer into them. Row k of the DIB becomes row k of the image, with no
// vertical turn. Every pixel gets alpha 255 except at 32 bits, whose pixels
// are copied unchanged.
//
// Returns 1 when the image holds the converted picture. Returns 0 when the
// DIB is refused, and the image is then no picture:
// - a size of 0 or less (a top-down DIB has a negative height), or a depth
//   it does not read: the image has the header's size and no pixel written
//   (and no block for a size of 0 or less);
// - a pixel block shorter than its rows (stride x height bytes), a picture
//   too large for one pixel block, or memory that cannot be had: the image
//   is empty.
int ConvertDibToImage32(Image32& image, const void* info, std::size_t info_size, const void* bits,
                        std::size_t bits_size);

#endif
