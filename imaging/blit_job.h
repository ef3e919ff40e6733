#ifndef MOSSFERN_IMAGING_BLIT_JOB_H
#define MOSSFERN_IMAGING_BLIT_JOB_H

#include <cstdint>

#include "imaging/canvas_area.h"

// How a job combines each source pixel into its destination pixel. A job
// whose op holds any other value is run as Copy.
enum class BlitOp : std::uint8_t {
    Copy = 0,
    BlendConstant = 1,
    BlendAlpha = 2,
    AddSaturate = 3,
};

// One rectangle to move between two pixel blocks. A block is addressed by
// its first pixel and its width: pixel (x, y) is element y x width + x, with
// rows in Image32 order. The rectangle covers columns src_x .. src_x +
// width - 1 of the source and dst_x .. dst_x + width - 1 of the
// destination, and likewise for rows.
struct BlitJob {
    std::uint32_t* dst_pixels;
    const std::uint32_t* src_pixels;
    std::int32_t src_width;
    std::int32_t src_height;
    std::int32_t dst_width;
    std::int32_t dst_height;
    std::int32_t width;
    std::int32_t height;
    std::int32_t src_x;
    std::int32_t src_y;
    std::int32_t dst_x;
    std::int32_t dst_y;
    BlitOp op;
    std::uint8_t alpha;  // for BlendConstant
};

// Cuts the job's rectangle to the part that lies inside both blocks, moving
// the source and destination corners together. Returns 1 when a pixel is
// left, else 0.
int ClipBlitRect(BlitJob& job);

// Cuts the job's destination rectangle to `area` of the destination block,
// moving the source corner with it, so that the job writes nothing outside
// the area. Returns 1 when a pixel is left, else 0.
int ClipBlitToArea(BlitJob& job, const CanvasArea& area);

// The four operations. Each clips its own copy of the job first, so the job
// in a list never changes. With s a source byte and d a destination byte:
// - BlitCopy: the whole pixel is copied.
void BlitCopy(BlitJob job);
// - BlitBlendConstant: every byte, alpha included, becomes
//   (s x alpha + d x (256 - alpha)) >> 8.
void BlitBlendConstant(BlitJob job);
// - BlitBlendAlpha: with A the source pixel's alpha, blue, green and red
//   become d + ((s - d) x (A + 1) >> 8), the shift rounding toward minus
//   infinity; the destination's alpha stays.
void BlitBlendAlpha(BlitJob job);
// - BlitAddSaturate: every byte, alpha included, becomes s + d, at most 255.
void BlitAddSaturate(BlitJob job);

// Runs the operation the job's op names.
void RunBlitJob(const BlitJob& job);

#endif
