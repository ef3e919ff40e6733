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

#include "bench/bench_clock.h"
#include "bench/plugin_bench.h"
#include "common/local_block.h"
#include "imaging/dib_info.h"
#include "imaging/dib_shrink.h"
#include "imaging/image32.h"
#include "imaging/shrink_workers.h"

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: shrink_bench PLUGIN PICTURE WIDTH HEIGHT RUNS\n");
        return 2;
    }
    ModuleHandle plugin;
    const GetPictureProc get_picture = LoadGetPicture(argv[1], &plugin);
    if (get_picture == nullptr)
        return 1;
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
        double start = NowMilliseconds();
        if (get_picture(argv[2], 0, 0, &info_handle, &bits_handle, nullptr, 0) != 0) {
            std::fprintf(stderr, "GetPicture failed\n");
            return 1;
        }
        KeepBest(best_decode, NowMilliseconds() - start, run);
        const LocalBlock info(info_handle);
        const LocalBlock bits(bits_handle);
        dib = ReadDibInfo(info.Data(), info.Size());
        // A fresh image each time, as every picture the show loads is.
        for (const ShrinkRunner runner : {ShrinkOnWorkers, ShrinkInOneBand}) {
            Image32 image;
            start = NowMilliseconds();
            if (!ShrinkDibToImage32(image, info.Data(), info.Size(), bits.Data(), bits.Size(), width, height, runner)) {
                std::fprintf(stderr, "the shrink failed\n");
                return 1;
            }
            KeepBest(runner == ShrinkOnWorkers ? best_shrink : best_one_band, NowMilliseconds() - start, run);
        }
    }
    std::printf("%.1f %.1f %.1f %dx%d\n", best_decode, best_shrink, best_one_band, dib.width, dib.height);
    return 0;
}
