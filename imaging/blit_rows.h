#ifndef MOSSFERN_IMAGING_BLIT_ROWS_H
#define MOSSFERN_IMAGING_BLIT_ROWS_H

#include <cstddef>
#include <cstdint>

#include "imaging/blit_job.h"

// Clips the job and calls combine(destination row, source row, width) for
// each row of what is left; the shared walk of the four operations.
template <typename Combine>
void ForEachBlitRow(BlitJob job, Combine combine)
{
    if (!ClipBlitRect(job)) {
        return;
    }
    for (int i = 0; i < job.height; ++i) {
        const std::uint32_t* src =
            job.src_pixels + static_cast<std::ptrdiff_t>(job.src_y + i) * job.src_width + job.src_x;
        std::uint32_t* dst = job.dst_pixels + static_cast<std::ptrdiff_t>(job.dst_y + i) * job.dst_width + job.dst_x;
        combine(dst, src, job.width);
    }
}

#endif
