#include "imaging/blit_job.h"

#include <algorithm>

int ClipBlitRect(BlitJob& job)
{
    // 64-bit arithmetic: the cuts of a corner far outside a block must not
    // overflow.
    const std::int64_t left_cut = std::max<std::int64_t>({0, -std::int64_t{job.src_x}, -std::int64_t{job.dst_x}});
    const std::int64_t top_cut = std::max<std::int64_t>({0, -std::int64_t{job.src_y}, -std::int64_t{job.dst_y}});
    const std::int64_t width = std::min<std::int64_t>({job.width, std::int64_t{job.src_width} - job.src_x,
                                                       std::int64_t{job.dst_width} - job.dst_x}) - left_cut;
    const std::int64_t height = std::min<std::int64_t>({job.height, std::int64_t{job.src_height} - job.src_y,
                                                        std::int64_t{job.dst_height} - job.dst_y}) - top_cut;
    if (width <= 0 || height <= 0) {
        return 0;
    }
    job.src_x = static_cast<std::int32_t>(job.src_x + left_cut);
    job.dst_x = static_cast<std::int32_t>(job.dst_x + left_cut);
    job.src_y = static_cast<std::int32_t>(job.src_y + top_cut);
    job.dst_y = static_cast<std::int32_t>(job.dst_y + top_cut);
    job.width = static_cast<std::int32_t>(width);
    job.height = static_cast<std::int32_t>(height);
    return 1;
}

void RunBlitJob(const BlitJob& job)
{
    switch (job.op) {
    case BlitOp::BlendConstant:
        BlitBlendConstant(job);
        break;
    case BlitOp::BlendAlpha:
        BlitBlendAlpha(job);
        break;
    case BlitOp::AddSaturate:
        BlitAddSaturate(job);
        break;
    default:
        BlitCopy(job);
        break;
    }
}
