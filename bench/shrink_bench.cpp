// Times shrinking a large photo as the show does when the user lets large
// pictures shrink, against decoding the same photo: the bundled plug-in's
// GetPicture from the file to its DIB, and ShrinkDibToImage32 from that DIB
// to the asked size on the shrink workers, alternating, best of RUNS each.
// Prints both times in milliseconds, the photo's size, and the time of the
// shrink on one thread.
//
//   shrink_bench.exe PLUGIN PICTURE WIDTH HEIGHT RUNS

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "common/local_block.h"
#include "common/win32_handles.h"
#include "imaging/dib_info.h"
#include "imaging/dib_shrink.h"
#include "imaging/image32.h"
#include "imaging/shrink_workers.h"
#include "plugins/susie_exports.h"

namespace {

double Now()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void KeepBest(double& best, double time, int run)
{
    if (run == 0 || time < best)
        best = time;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: shrink_bench PLUGIN PICTURE WIDTH HEIGHT RUNS\n");
        return 2;
    }
    const ModuleHandle plugin(LoadLibraryA(argv[1]));
    if (!plugin) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    const GetPictureProc get_picture = FindExport<GetPictureProc>(plugin.Get(), "GetPicture");
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const int runs = std::atoi(argv[5]);
    double best_decode = 0;
    double best_shrink = 0;
    double best_one_band = 0;
    DibInfo dib = {};
    for (int run = 0; run < runs; ++run) {
        HLOCAL info_handle = nullptr;
        HLOCAL bits_handle = nullptr;
        double start = Now();
        if (get_picture(argv[2], 0, 0, &info_handle, &bits_handle, nullptr, 0) != 0) {
            std::fprintf(stderr, "GetPicture failed\n");
            return 1;
        }
        KeepBest(best_decode, Now() - start, run);
        const LocalBlock info(info_handle);
        const LocalBlock bits(bits_handle);
        dib = ReadDibInfo(info.Data(), info.Size());
        // A fresh image each time, as every picture the show loads is.
        for (const ShrinkRunner runner : {ShrinkOnWorkers, ShrinkInOneBand}) {
            Image32 image;
            start = Now();
            if (!ShrinkDibToImage32(image, info.Data(), info.Size(), bits.Data(), bits.Size(), width, height, runner)) {
                std::fprintf(stderr, "the shrink failed\n");
                return 1;
            }
            KeepBest(runner == ShrinkOnWorkers ? best_shrink : best_one_band, Now() - start, run);
        }
    }
    std::printf("%.1f %.1f %.1f %dx%d\n", best_decode, best_shrink, best_one_band, dib.width, dib.height);
    return 0;
}
