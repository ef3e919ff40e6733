#ifndef MOSSFERN_IMAGING_PIXEL_BLOCK_H
#define MOSSFERN_IMAGING_PIXEL_BLOCK_H

#include <cstdint>

// Pixel blocks (images and tiles) hold 4-byte pixels, and no block the saver
// makes is larger than 2^31 - 1 bytes: a 32-bit process could never map one
// that large, and every pixel offset then fits the 32-bit fields the images
// use. A picture beyond that is refused like a failed decode.
constexpr std::int64_t kLargestPixelBlockBytes = INT32_MAX;

// Whether width x height pixels (both positive) fit in one block.
int FitsPixelBlock(std::int64_t width, std::int64_t height);

// A new, uncleared block of width x height pixels; nullptr when a size is 0
// or less, the block would be too large, or the memory cannot be had. Free
// it with delete[]. Never throws.
std::uint32_t* NewPixelBlock(std::int64_t width, std::int64_t height);

#endif
