#include "imaging/dib_rows.h"

#include <cstring>

void ConvertIndexedRow(const std::uint8_t* row, int width, int bit_count, const std::uint32_t* palette,
                       std::uint32_t* out)
{
    const unsigned index_mask = (1u << bit_count) - 1;
    for (int j = 0; j < width; ++j) {
        const unsigned first_bit = static_cast<unsigned>(j) * bit_count;
        const unsigned shift = 8 - bit_count - (first_bit & 7);
        out[j] = palette[(row[first_bit >> 3] >> shift) & index_mask];
    }
}

void ConvertRow16(const std::uint8_t* row, int width, const ColourMasks& masks, std::uint32_t* out)
{
    for (int j = 0; j < width; ++j) {
        out[j] = ExpandColour16(masks, row[2 * j] | row[2 * j + 1] << 8);
    }
}

void ConvertRow24(const std::uint8_t* row, int width, std::uint32_t* out)
{
    // Four pixels are three little-endian words, spread over four pixels;
    // the host is little-endian (x86), so a plain load reads them.
    int j = 0;
    for (; j + 4 <= width; j += 4) {
        std::uint32_t w[3];
        std::memcpy(w, row + 3 * j, sizeof w);
        out[j] = w[0] | 0xFF000000u;
        out[j + 1] = w[0] >> 24 | w[1] << 8 | 0xFF000000u;
        out[j + 2] = w[1] >> 16 | w[2] << 16 | 0xFF000000u;
        out[j + 3] = w[2] >> 8 | 0xFF000000u;
    }
    for (; j < width; ++j) {
        const std::uint8_t* p = row + 3 * j;
        out[j] = p[0] | p[1] << 8 | static_cast<std::uint32_t>(p[2]) << 16 | 0xFF000000u;
    }
}
