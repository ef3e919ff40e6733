#ifndef MOSSFERN_IMAGING_CUBIC_SHRINK_H
#define MOSSFERN_IMAGING_CUBIC_SHRINK_H

#include <cstdint>
#include <vector>

#include "imaging/dib_shrink.h"

// The shrink of an opaque picture: a separable Catmull-Rom filter, widened
// by the shrink factor, applied in 16-bit linear light with 14-bit integer
// weights, down the columns first (each source row is turned into linear
// light once and kept in a ring while the output rows that reach it sum it),
// then across. It gives the same
// picture as a floating-point filter to within a level and takes about half
// the time of stb_image_resize's, which the show needs for phone photos.

// The weights of one axis: output position i sums `count[i]` source
// positions from `first[i]` on, with weights weights[i x most ..], which
// add up to exactly 1 << 14. Positions the filter reaches beyond the edge
// count as the edge pixel.
struct CubicTaps {
    int most = 0;
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::int16_t> weights;
};

// The taps for shrinking `source_size` positions to `target_size` (no
// larger); empty when the tables cannot be had.
CubicTaps MakeCubicTaps(int source_size, int target_size);

// The working memory of one band of such a shrink, in bytes: its ring of
// source rows grows with the shrink factor.
std::int64_t CubicBandBytes(int source_width, int source_height, int target_height);

// ShrinkRows for a source without alpha (channels 3, or 4 with
// alpha_channel -1, whose fourth byte is then the same in every pixel and
// is kept): output rows first_row .. first_row + row_count - 1. 1 when done,
// 0 when memory could not be had.
int CubicShrinkRows(const ShrinkSource& source, Image32& image, int first_row, int row_count);

#endif
