// The two transfers of a TiledImage that run on the tile workers.
#include <cstdint>
#include <new>

#include "imaging/blit_job.h"
#include "imaging/run_blit_jobs.h"
#include "imaging/tile_jobs.h"
#include "imaging/tiled_image.h"

namespace {

constexpr std::int64_t kLargestJobList = INT32_MAX / sizeof(BlitJob);

// Makes the job of each of count grid positions with make(index, job) and
// runs the list on the two workers. When the list cannot be had, each job
// runs on this thread as soon as it is made, so no tile is left out.
template <typename MakeJob>
void TransferTiles(std::int64_t count, MakeJob make)
{
    BlitJob* const jobs = count <= kLargestJobList ? new (std::nothrow) BlitJob[count] : nullptr;
    int made = 0;
    BlitJob job;
    for (std::int64_t i = 0; i < count; ++i) {
        if (!make(i, job)) {
            continue;
        }
        if (jobs) {
            jobs[made++] = job;
        } else {
            RunBlitJob(job);
        }
    }
    if (jobs) {
        RunBlitJobs(jobs, made);
        delete[] jobs;
    }
}

}  // namespace

void TiledImage::StoreImage(const Image32& source, int src_x, int src_y)
{
    if (tile_count == 0) {
        return;
    }
    TransferTiles(std::int64_t{columns} * rows, [&](std::int64_t i, BlitJob& job) {
        return MakeStoreJob(*this, source, src_x, src_y, static_cast<int>(i % columns), static_cast<int>(i / columns),
                            job);
    });
}

void TiledImage::DrawTo(Image32& dest, int dst_x, int dst_y, int window_width, int window_height, int src_x, int src_y)
{
    if (tile_count == 0) {
        return;
    }
    const TileSpan span = DrawSpan(*this, window_width, window_height, src_x, src_y);
    TransferTiles(span.columns * span.rows, [&](std::int64_t i, BlitJob& job) {
        return MakeDrawJob(*this, dest, dst_x, dst_y, src_x, src_y, i % span.columns, i / span.columns, job);
    });
}

void TiledImage::DrawWithin(Image32& dest, int dst_x, int dst_y, const CanvasArea& area)
{
    if (tile_count == 0) {
        return;
    }
    const TileSpan span = DrawSpan(*this, width, height, 0, 0);
    TransferTiles(span.columns * span.rows, [&](std::int64_t i, BlitJob& job) {
        return MakeDrawJob(*this, dest, dst_x, dst_y, 0, 0, i % span.columns, i / span.columns, job) &&
               ClipBlitToArea(job, area);
    });
}
