#include <cstring>

#include "imaging/blit_job.h"
#include "imaging/blit_rows.h"

void BlitCopy(BlitJob job)
{
    ForEachBlitRow(job, [](std::uint32_t* dst, const std::uint32_t* src, int width) {
        std::memcpy(dst, src, static_cast<std::size_t>(width) * 4);
    });
}
