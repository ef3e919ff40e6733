#ifndef MOSSFERN_IMAGING_DIB_SHRINK_H
#define MOSSFERN_IMAGING_DIB_SHRINK_H

#include <cstddef>
#include <cstdint>

#include "imaging/image32.h"

// Shrinking a plug-in's DIB straight into a smaller Image32, for pictures
// too large for the user's screen. The filter is a cubic (Catmull-Rom) one
// applied in linear light, as a photo is shrunk well: the integer one of
// imaging/cubic_shrink.h for opaque pictures, stb_image_resize's for a
// picture with alpha, whose alpha then weighs the colours.

// The rows a shrink reads: row 0 is the bottom line, as in the DIB and every
// Image32, so nothing is turned over.
struct ShrinkSource {
    const std::uint8_t* rows;
    int width;
    int height;
    int stride;  // bytes from one row to the next
    int channels;  // 3 (blue, green, red) or 4 (blue, green, red, fourth byte)
    int alpha_channel;  // 3 when the fourth byte is alpha that weighs the colours, else -1
};

// Fills rows first_row .. first_row + row_count - 1 of `image`, which has
// the shrunk size and its block, from the source. Bands of one image may be
// filled on separate threads: each writes only its own rows. 1 when done, 0
// when the filter's working memory could not be had.
int ShrinkRows(const ShrinkSource& source, Image32& image, int first_row, int row_count);

// Fills every row of `image` through ShrinkRows, on whatever threads it
// likes; 1 when every band was done.
using ShrinkRunner = int (*)(const ShrinkSource& source, Image32& image);

// All rows in one band on the calling thread.
int ShrinkInOneBand(const ShrinkSource& source, Image32& image);

// Makes `image` the DIB shrunk to width x height (both positive and no larger
// than the DIB). The DIB is read as ConvertDibToImage32 reads it and refused
// as it refuses one. At 24 and 32 bits the plug-in's own rows are read, so no
// full-size copy of the picture is made; the other depths are converted to
// 32 bits first. The result's alpha is 255 except at 32 bits, whose fourth
// byte is shrunk with the rest. Returns 1 when the image holds the picture;
// else 0, and the image is empty.
int ShrinkDibToImage32(Image32& image, const void* info, std::size_t info_size, const void* bits, std::size_t bits_size,
                       int width, int height, ShrinkRunner run = ShrinkInOneBand);

#endif
