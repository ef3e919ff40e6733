/*
 * Mixes source and destination with one weight for the whole job: bytes are widened to 16-bit
 * lanes, blended and packed back. Groups of four and the leftover pixels both go through
 * BlendLanes, so a pixel's result does not depend on its column.
 */
#include <emmintrin.h>

#include "imaging/blit_job.h"
#include "imaging/blit_rows.h"

namespace {

// Bytes widened to 16-bit lanes: s x alpha + d x (256 - alpha) is at most
// 255 x 256 = 65,280, so neither the products nor their sum leave a lane.
__m128i BlendLanes(__m128i s, __m128i d, __m128i alpha, __m128i rest)
{
    // The shift has to be the logical one: a sum above 32,767 sets the lane's top bit, which an
    // arithmetic shift would treat as a sign.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, alpha), _mm_mullo_epi16(d, rest)), 8);
}

}  // namespace

void BlitBlendConstant(BlitJob job)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi16(job.alpha);
    // The weights add up to 256, to match the shift by 8. Even alpha 255 leaves the destination a
    // weight of 1: s = 255 over d = 0 gives 65,025 >> 8 = 254.
    const __m128i rest = _mm_set1_epi16(static_cast<short>(256 - job.alpha));
    ForEachBlitRow(job, [&](std::uint32_t* dst, const std::uint32_t* src, int width) {
        int j = 0;
        for (; j + 4 <= width; j += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + j));
            const __m128i low = BlendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), alpha, rest);
            const __m128i high = BlendLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), alpha, rest);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), _mm_packus_epi16(low, high));
        }
        for (; j < width; ++j) {
            const __m128i s = _mm_cvtsi32_si128(static_cast<int>(src[j]));
            const __m128i d = _mm_cvtsi32_si128(static_cast<int>(dst[j]));
            const __m128i lanes = BlendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), alpha, rest);
            dst[j] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
        }
    });
}
