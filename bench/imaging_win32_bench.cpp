// The imaging work that runs on Win32 on a 1920 x 1080 picture and a canvas
// of the same size, as ratios to one memcpy of the picture's 32-bit pixels:
// the two-worker store into tiles and draw onto the canvas, and the screen
// surface's clear and copy. Lines indented under a figure, with no goal,
// show where its time goes.
#include <cstdint>

#include "bench/imaging_timing.h"
#include "imaging/dib_surface.h"
#include "imaging/image32.h"
#include "imaging/run_blit_jobs.h"
#include "imaging/tile_jobs.h"
#include "imaging/tile_pool.h"
#include "imaging/tiled_image.h"

int main()
{
    Image32 picture(kBenchWidth, kBenchHeight);
    for (int i = 0; i < kBenchWidth * kBenchHeight; ++i) {
        picture.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    TilePool pool(128, 10);
    TiledImage tiled;
    tiled.pool = &pool;
    if (!tiled.Allocate(kBenchWidth, kBenchHeight)) {
        return 1;
    }
    Image32 canvas(kBenchWidth, kBenchHeight);
    canvas.FillRect(0xFF000000u, 0, 0, kBenchWidth, kBenchHeight);

    ReportRatio("TiledImage::StoreImage", 1.0, [&] { tiled.StoreImage(picture, 0, 0); });
    ReportRatio("TiledImage::DrawTo", 1.0, [&] { tiled.DrawTo(canvas, 0, 0, kBenchWidth, kBenchHeight, 0, 0); });
    ReportRatio("  one worker started and waited for, no job", 0, [] { RunBlitJobs(nullptr, 0); });
    ReportRatio("  the store's jobs on the calling thread alone", 0, [&] {
        for (int r = 0; r < tiled.rows; ++r) {
            for (int k = 0; k < tiled.columns; ++k) {
                BlitJob job;
                if (MakeStoreJob(tiled, picture, 0, 0, k, r, job)) {
                    RunBlitJob(job);
                }
            }
        }
    });

    DibSurface surface(kBenchWidth, kBenchHeight, 24);
    if (!surface.bits) {
        return 1;
    }
    ReportRatio("DibSurface::Clear + CopyFromImage32", 2.0, [&] {
        surface.Clear(0, 0, 0, surface.width, surface.height);
        surface.CopyFromImage32(canvas.width, canvas.height, canvas.pixels);
    });
    return 0;
}
