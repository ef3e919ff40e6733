// Times the bundled image plug-in decoding one picture file: loads the .spi
// as a host does and calls GetPicture on the file as many times as asked.
// Prints the best time in milliseconds and the picture's size.
//
//   spi_bench.exe PLUGIN PICTURE RUNS

#include "common/local_block.h"
#include "common/win32_handles.h"
#include "plugins/susie_exports.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency)
{
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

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
    const ModuleHandle plugin(LoadLibraryA(argv[1]));
    if (!plugin) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    const GetPictureProc get_picture = FindExport<GetPictureProc>(plugin.Get(), "GetPicture");
    const int runs = std::atoi(argv[3]);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    double best = 0;
    long width = 0;
    long height = 0;
    for (int run = 0; run < runs; ++run) {
        HLOCAL info = nullptr;
        HLOCAL bits = nullptr;
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceCounter(&start);
        const int result = get_picture(argv[2], 0, 0, &info, &bits, nullptr, 0);
        QueryPerformanceCounter(&end);
        if (result != 0) {
            std::fprintf(stderr, "GetPicture gave %d\n", result);
            return 1;
        }
        ReleaseBlocks(info, bits, &width, &height);
        const double time = Milliseconds(start, end, frequency);
        if (run == 0 || time < best)
            best = time;
    }
    std::printf("%.1f %ldx%ld\n", best, width, height);
    return 0;
}
