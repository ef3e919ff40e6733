#include "imaging/blit_job.h"
#include "imaging/blit_rows.h"

namespace {

// (s - d) x (A + 1) may be negative; the compilers the saver is built with
// shift a negative value arithmetically, which rounds toward minus infinity.
std::uint32_t BlendByte(std::uint32_t s, std::uint32_t d, int weight)
{
    const int difference = static_cast<int>(s) - static_cast<int>(d);
    return static_cast<std::uint32_t>(static_cast<int>(d) + ((difference * weight) >> 8));
}

std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d)
{
    const int weight = static_cast<int>(s >> 24) + 1;
    return BlendByte(s & 0xFF, d & 0xFF, weight) | BlendByte(s >> 8 & 0xFF, d >> 8 & 0xFF, weight) << 8 |
           BlendByte(s >> 16 & 0xFF, d >> 16 & 0xFF, weight) << 16 | (d & 0xFF000000u);
}

}  // namespace

void BlitBlendAlpha(BlitJob job)
{
    ForEachBlitRow(job, [](std::uint32_t* dst, const std::uint32_t* src, int width) {
        for (int j = 0; j < width; ++j) {
            dst[j] = BlendPixel(src[j], dst[j]);
        }
    });
}
