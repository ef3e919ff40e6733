#include <emmintrin.h>

#include "imaging/blit_job.h"
#include "imaging/blit_rows.h"

// Rows of a tile are short (128 pixels, 512 bytes): an inline loop of
// 16-byte moves beats a call to the run-time library's memcpy for them.
void BlitCopy(BlitJob job)
{
    ForEachBlitRow(job, [](std::uint32_t* dst, const std::uint32_t* src, int width) {
        int j = 0;
        for (; j + 16 <= width; j += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j + 4));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j + 8));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j + 12));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j + 4), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j + 8), c);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j + 12), d);
        }
        for (; j < width; ++j) {
            dst[j] = src[j];
        }
    });
}
