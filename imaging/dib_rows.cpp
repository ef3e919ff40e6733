#include "imaging/dib_rows.h"

#include <emmintrin.h>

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
    // Four pixels at a time: a 16-byte load holds them in its first 12
    // bytes, and shifting the register left by 0, 1, 2 and 3 bytes brings
    // pixel i to the start of lane i. The load reaches 4 bytes past the
    // group, so the last pixels of the row, where that could pass the end
    // of the block, go one at a time.
    const __m128i lane0 = _mm_setr_epi32(0x00FFFFFF, 0, 0, 0);
    const __m128i lane1 = _mm_setr_epi32(0, 0x00FFFFFF, 0, 0);
    const __m128i lane2 = _mm_setr_epi32(0, 0, 0x00FFFFFF, 0);
    const __m128i lane3 = _mm_setr_epi32(0, 0, 0, 0x00FFFFFF);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int j = 0;
    for (; j + 6 <= width; j += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * j));
        const __m128i low = _mm_or_si128(_mm_and_si128(x, lane0), _mm_and_si128(_mm_slli_si128(x, 1), lane1));
        const __m128i high =
            _mm_or_si128(_mm_and_si128(_mm_slli_si128(x, 2), lane2), _mm_and_si128(_mm_slli_si128(x, 3), lane3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_or_si128(_mm_or_si128(low, high), opaque));
    }
    for (; j < width; ++j) {
        const std::uint8_t* p = row + 3 * j;
        out[j] = p[0] | p[1] << 8 | static_cast<std::uint32_t>(p[2]) << 16 | 0xFF000000u;
    }
}
