// Times the bundled image plug-in decoding one picture file: loads the .spi
// as a host does and calls GetPicture on the file as many times as asked.
// Prints the best time in milliseconds and the picture's size.
//
//   spi_bench.exe PLUGIN PICTURE RUNS

#include "bench/bench_clock.h"
#include "bench/plugin_bench.h"
#include "common/local_block.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Reads the size from the header; both blocks are freed on return.
void ReleaseBlocks(HLOCAL info, HLOCAL bits, long* width, long* height)
{
    const LocalBlock info_block(info);
    const LocalBlock bits_block(bits);
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(info_block.Data());
    *width = header->biWidth;
    *height = header->biHeight;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: spi_bench PLUGIN PICTURE RUNS\n");
        return 2;
    }
    ModuleHandle plugin;
    const GetPictureProc get_picture = LoadGetPicture(argv[1], &plugin);
    if (get_picture == nullptr)
        return 1;
    const int runs = std::atoi(argv[3]);
    double best = 0;
    long width = 0;
    long height = 0;
    for (int run = 0; run < runs; ++run) {
        HLOCAL info = nullptr;
        HLOCAL bits = nullptr;
        const double start = NowMilliseconds();
        const int result = get_picture(argv[2], 0, 0, &info, &bits, nullptr, 0);
        const double time = NowMilliseconds() - start;
        if (result != 0) {
            std::fprintf(stderr, "GetPicture gave %d\n", result);
            return 1;
        }
        ReleaseBlocks(info, bits, &width, &height);
        KeepBest(best, time, run);
    }
    std::printf("%.1f %ldx%ld\n", best, width, height);
    return 0;
}
