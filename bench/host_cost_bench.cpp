// What a picture costs from the decode to a filled cache slot, two ways in
// one run, taking turns round after round:
//   in-process  the bundled plug-in loaded into this process and its
//               GetPicture called directly, as the saver called it before
//               it had a decoding host;
//   manager     PluginManager::Decode on a plug-in folder that holds the
//               same plug-in, as the saver decodes now.
// Each side then does the saver's own work with the picture: the slot takes
// it unscaled (only the part a canvas of the screen's size can ever show),
// or shrunk when FIT-PERCENT lets large pictures shrink. Prints the best
// time of each side in milliseconds and the picture's size.
//
//   host_cost_bench.exe PLUGIN-FOLDER PICTURE ROUNDS FIT-PERCENT

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_clock.h"
#include "bench/plugin_bench.h"
#include "common/local_block.h"
#include "imaging/dib_alpha.h"
#include "imaging/dib_info.h"
#include "imaging/dib_shrink.h"
#include "imaging/dib_source.h"
#include "imaging/image32.h"
#include "imaging/shrink_workers.h"
#include "imaging/tile_pool.h"
#include "imaging/tiled_image.h"
#include "plugins/plugin_manager.h"
#include "slideshow/monitor_layout.h"
#include "slideshow/picture_fit.h"
#include "slideshow/visible_part.h"

namespace {

// The saver's tiles and the pool they come from, one per side, so that
// both sides refill a slot whose tiles are already made.
constexpr int kTileSize = 128;
constexpr int kInitialTiles = 10;

struct Slot {
    Slot() : pool(kTileSize, kInitialTiles) { image.pool = &pool; }
    TilePool pool;
    TiledImage image;
};

int ReallocateSlot(TiledImage& slot, int width, int height)
{
    slot.Free();
    slot.Reset();
    if (slot.Allocate(width, height))
        return 1;
    slot.Reset();
    return 0;
}

// The saver's conversion of a plug-in's DIB into a slot
// (slideshow/load_picture.cpp before the decoding host): shrunk straight
// from the rows, or converted unscaled into the tiles of the part that can
// be shown. 1 when the slot holds the picture.
int StoreInSlot(Slot& slot, const MonitorLayout& layout, int fit_percent, const void* info, std::size_t info_size,
                const void* bits, std::size_t bits_size)
{
    const int has_alpha = DibCarriesAlpha(info, info_size, bits, bits_size);
    const DibInfo dib = ReadDibInfo(info, info_size);
    const PictureFit fit = FitPicture(layout, fit_percent, dib.width, dib.height);
    if (fit.shrink) {
        Image32 image;
        if (!ShrinkDibToImage32(image, info, info_size, bits, bits_size, fit.width, fit.height, ShrinkOnWorkers) ||
            !ReallocateSlot(slot.image, image.width, image.height))
            return 0;
        slot.image.StoreImage(image, 0, 0);
    } else {
        DibSource source;
        if (ReadDibSource(source, info, info_size, bits, bits_size) != DibReadable)
            return 0;
        const CanvasArea part = VisiblePart(layout, source.dib.width, source.dib.height);
        if (!ReallocateSlot(slot.image, part.width, part.height))
            return 0;
        slot.image.StoreDib(source, part.x, part.y);
        slot.image.picture_width = source.dib.width;
        slot.image.picture_height = source.dib.height;
        slot.image.part_x = part.x;
        slot.image.part_y = part.y;
    }
    slot.image.has_alpha = has_alpha;
    return 1;
}

struct Side {
    Slot slot;
    double best = 0;
};

// The plug-in called in this process, its two blocks freed once the slot
// holds the picture.
int InProcess(GetPictureProc get_picture, const char* path, const MonitorLayout& layout, int fit_percent, Side& side)
{
    HLOCAL info_handle = nullptr;
    HLOCAL bits_handle = nullptr;
    if (get_picture(path, 0, kSusieFileInput, &info_handle, &bits_handle, DecodeProgress, 0) != SusieSuccess)
        return 0;
    const LocalBlock info(info_handle);
    const LocalBlock bits(bits_handle);
    return StoreInSlot(side.slot, layout, fit_percent, info.Data(), info.Size(), bits.Data(), bits.Size());
}

int ThroughManager(const PluginManager& plugins, const char* path, const MonitorLayout& layout, int fit_percent,
                   Side& side)
{
    LocalBlock info;
    LocalBlock bits;
    if (!plugins.Decode(path, info, bits))
        return 0;
    return StoreInSlot(side.slot, layout, fit_percent, info.Data(), info.Size(), bits.Data(), bits.Size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: host_cost_bench PLUGIN-FOLDER PICTURE ROUNDS FIT-PERCENT\n");
        return 2;
    }
    const char* const folder = argv[1];
    const char* const path = argv[2];
    const int rounds = std::atoi(argv[3]);
    const int fit_percent = std::atoi(argv[4]);

    char plugin_path[MAX_PATH];
    char pattern[MAX_PATH];
    std::snprintf(plugin_path, sizeof plugin_path, "%s\\mossfern_image.spi", folder);
    std::snprintf(pattern, sizeof pattern, "%s\\*", folder);
    ModuleHandle plugin;
    const GetPictureProc get_picture = LoadGetPicture(plugin_path, &plugin);
    if (get_picture == nullptr)
        return 1;
    PluginManager plugins;
    plugins.Load(pattern);
    if (plugins.plugin_count == 0) {
        std::fprintf(stderr, "no plug-in in %s\n", folder);
        return 1;
    }

    const MonitorLayout layout = WholeCanvasLayout(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    Side in_process;
    Side manager;
    for (int round = 0; round < rounds; ++round) {
        double start = NowMilliseconds();
        if (!InProcess(get_picture, path, layout, fit_percent, in_process)) {
            std::fprintf(stderr, "the in-process decode failed\n");
            return 1;
        }
        KeepBest(in_process.best, NowMilliseconds() - start, round);
        start = NowMilliseconds();
        if (!ThroughManager(plugins, path, layout, fit_percent, manager)) {
            std::fprintf(stderr, "the manager's decode failed\n");
            return 1;
        }
        KeepBest(manager.best, NowMilliseconds() - start, round);
    }
    std::printf("%.2f %.2f %dx%d\n", in_process.best, manager.best, manager.slot.image.picture_width,
                manager.slot.image.picture_height);
    return 0;
}
