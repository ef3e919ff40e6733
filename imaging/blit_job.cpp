/*
 * Trims blit jobs to the pixels they may touch and sends each job to the operation for its op.
 * Both clips work out the result in 64 bits first and change the job only when a pixel is left.
 */
#include "imaging/blit_job.h"

#include <algorithm>

int ClipBlitRect(BlitJob& job)
{
    // 64-bit arithmetic: the cuts of a corner far outside a block must not
    // overflow.
    const std::int64_t left_cut = std::max<std::int64_t>({0, -std::int64_t{job.src_x}, -std::int64_t{job.dst_x}});
    const std::int64_t top_cut = std::max<std::int64_t>({0, -std::int64_t{job.src_y}, -std::int64_t{job.dst_y}});
    // The minimum is the far edge measured from the uncut corner, so the near cut still has to
    // come off. With src_x = -3, dst_x = 5, width 10, a source 100 wide and a destination 12 wide,
    // the cut is 3 and min(10, 103, 7) - 3 leaves 4 columns, from source 0 and destination 8.
    const std::int64_t width = std::min<std::int64_t>({job.width, std::int64_t{job.src_width} - job.src_x,
                                                       std::int64_t{job.dst_width} - job.dst_x}) -
                               left_cut;
    const std::int64_t height = std::min<std::int64_t>({job.height, std::int64_t{job.src_height} - job.src_y,
                                                        std::int64_t{job.dst_height} - job.dst_y}) -
                                top_cut;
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

// Looks only at the area, not at the bounds of either block; those are applied when the operation
// clips its own copy through ForEachBlitRow.
int ClipBlitToArea(BlitJob& job, const CanvasArea& area)
{
    const std::int64_t left = std::max<std::int64_t>(job.dst_x, area.x);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{job.dst_x} + job.width, std::int64_t{area.x} + area.width);
    const std::int64_t bottom = std::max<std::int64_t>(job.dst_y, area.y);
    const std::int64_t top =
        std::min<std::int64_t>(std::int64_t{job.dst_y} + job.height, std::int64_t{area.y} + area.height);
    if (right <= left || top <= bottom) {
        return 0;
    }
    // The source corner must move before dst_x and dst_y are overwritten, since the shift is
    // measured from their old values: dst_x = 10 with an area from 14 moves src_x by 4.
    job.src_x = static_cast<std::int32_t>(job.src_x + (left - job.dst_x));
    job.src_y = static_cast<std::int32_t>(job.src_y + (bottom - job.dst_y));
    job.dst_x = static_cast<std::int32_t>(left);
    job.dst_y = static_cast<std::int32_t>(bottom);
    job.width = static_cast<std::int32_t>(right - left);
    job.height = static_cast<std::int32_t>(top - bottom);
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
