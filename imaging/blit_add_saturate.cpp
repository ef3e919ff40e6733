/*
 * Adds source to destination byte by byte with a ceiling of 255, on the clipped rows that
 * ForEachBlitRow hands over.
 */
#include <emmintrin.h>

#include "imaging/blit_job.h"
#include "imaging/blit_rows.h"

void BlitAddSaturate(BlitJob job)
{
    ForEachBlitRow(job, [](std::uint32_t* dst, const std::uint32_t* src, int width) {
        int j = 0;
        for (; j + 4 <= width; j += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + j));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), _mm_adds_epu8(s, d));
        }
        // The last one to three pixels go singly, as a 16-byte load or store here would run past
        // the row.
        for (; j < width; ++j) {
            const __m128i s = _mm_cvtsi32_si128(static_cast<int>(src[j]));
            const __m128i d = _mm_cvtsi32_si128(static_cast<int>(dst[j]));
            dst[j] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(s, d)));
        }
    });
}
