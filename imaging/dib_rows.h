#ifndef MOSSFERN_IMAGING_DIB_ROWS_H
#define MOSSFERN_IMAGING_DIB_ROWS_H

#include <cstdint>

#include "imaging/colour_masks.h"

// One DIB row into width 32-bit pixels, all of them opaque. Each reads only
// the bytes that hold the row's width pixels.

// 1, 4 or 8 bits per pixel: pixel j is the bit_count bits that start at bit
// j x bit_count of the row, counted from the most significant bit of byte 0
// (so the leftmost pixel is in the high bits), looked up in the palette.
void ConvertIndexedRow(const std::uint8_t* row, int width, int bit_count, const std::uint32_t* palette,
                       std::uint32_t* out);

// 16 bits per pixel: little-endian values, expanded by the masks.
void ConvertRow16(const std::uint8_t* row, int width, const ColourMasks& masks, std::uint32_t* out);

// 24 bits per pixel: blue, green, red bytes as they stand.
void ConvertRow24(const std::uint8_t* row, int width, std::uint32_t* out);

#endif
