#include "imaging/surface_pixels.h"

#include <cstddef>
#include <cstring>

namespace {

// Pixels are written four at a time as three little-endian words (the host
// is x86), with single pixels after the last group of four. Each word is
// stored on its own: gathering them first and storing the 12 bytes as one
// block makes the compiler reload them from the stack, which stalls.

void StoreWord(std::uint8_t* at, std::uint32_t word)
{
    std::memcpy(at, &word, sizeof word);
}

void FillRow24(std::uint8_t* row, int width, std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    const std::uint32_t words[3] = {
        blue | green << 8 | static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(blue) << 24,
        green | red << 8 | static_cast<std::uint32_t>(blue) << 16 | static_cast<std::uint32_t>(green) << 24,
        red | blue << 8 | static_cast<std::uint32_t>(green) << 16 | static_cast<std::uint32_t>(red) << 24,
    };
    int j = 0;
    for (; j + 4 <= width; j += 4) {
        StoreWord(row + 3 * j, words[0]);
        StoreWord(row + 3 * j + 4, words[1]);
        StoreWord(row + 3 * j + 8, words[2]);
    }
    for (; j < width; ++j) {
        row[3 * j] = blue;
        row[3 * j + 1] = green;
        row[3 * j + 2] = red;
    }
}

void PackRow24(std::uint8_t* row, const std::uint32_t* pixels, int width)
{
    int j = 0;
    for (; j + 4 <= width; j += 4) {
        const std::uint32_t* p = pixels + j;
        std::uint8_t* const at = row + 3 * j;
        StoreWord(at, (p[0] & 0xFFFFFFu) | p[1] << 24);
        StoreWord(at + 4, (p[1] >> 8 & 0xFFFFu) | p[2] << 16);
        StoreWord(at + 8, (p[2] >> 16 & 0xFFu) | p[3] << 8);
    }
    for (; j < width; ++j) {
        row[3 * j] = static_cast<std::uint8_t>(pixels[j]);
        row[3 * j + 1] = static_cast<std::uint8_t>(pixels[j] >> 8);
        row[3 * j + 2] = static_cast<std::uint8_t>(pixels[j] >> 16);
    }
}

}  // namespace

void ClearSurfacePixels(std::uint8_t* bits, const std::int32_t* row_offsets, int width, int height, std::uint8_t blue,
                        std::uint8_t green, std::uint8_t red)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    // One row is filled; the others are copies of it.
    std::uint8_t* const first = bits + row_offsets[0];
    FillRow24(first, width, blue, green, red);
    for (int r = 1; r < height; ++r) {
        std::memcpy(bits + row_offsets[r], first, static_cast<std::size_t>(width) * 3);
    }
}

void CopyImage32ToSurface(std::uint8_t* bits, const std::int32_t* row_offsets, int width, int height,
                          const std::uint32_t* pixels)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    for (int r = height - 1; r >= 0; --r) {
        PackRow24(bits + row_offsets[r], pixels + static_cast<std::ptrdiff_t>(height - 1 - r) * width, width);
    }
}
