// What a picture costs from the decode to a filled cache slot, two ways in
// one run, taking turns round after round:
//   in-process  the bundled plug-in loaded into this process and its
//               GetPicture called directly, as the saver called it before
//               it had a decoding host;
//   host        PluginManager::Decode on a plug-in folder that holds the
//               same plug-in, which decodes in the manager's decoding host
//               (this program started again with the host's switch) and
//               hands the picture over in shared memory.
// Each side then does the saver's own work with the picture: the slot takes
// it unscaled (only the part a canvas of the screen's size can ever show),
// or shrunk when FIT-PERCENT lets large pictures shrink. The host's picture
// is mapped into this process as the saver maps it: unscaled, only the rows
// of that part; shrunk, whole. Prints the best time of each side in
// milliseconds, the picture's size, and for explanation the best time of
// the host's copy of the plug-in's blocks into a fresh section
// (MakePictureSection, timed on the in-process side's blocks).
//
//   host_cost_bench.exe PLUGIN-FOLDER PICTURE ROUNDS FIT-PERCENT

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/plugin_bench.h"
#include "common/local_block.h"
#include "imaging/dib_alpha.h"
#include "imaging/dib_info.h"
#include "imaging/dib_row_span.h"
#include "imaging/dib_shrink.h"
#include "imaging/dib_source.h"
#include "imaging/image32.h"
#include "imaging/shrink_workers.h"
#include "imaging/tile_pool.h"
#include "imaging/tiled_image.h"
#include "plugins/decode_host.h"
#include "plugins/decoded_picture.h"
#include "plugins/host_protocol.h"
#include "plugins/picture_section.h"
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

// The progress callback the saver handed the plug-in: always "go on".
int WINAPI GoOn(int, int, LONG_PTR)
{
    return 0;
}

struct Side {
    Slot slot;
    double best = 0;
};

// 1 when both slots hold the same pixels: the host's side read the rows it
// mapped as the in-process side read the whole block.
int SameSlots(Slot& a, Slot& b)
{
    TiledImage& one = a.image;
    TiledImage& other = b.image;
    if (one.width != other.width || one.height != other.height)
        return 0;
    Image32 first(one.width, one.height);
    Image32 second(other.width, other.height);
    if (first.pixels == nullptr || second.pixels == nullptr)
        return 0;
    one.DrawTo(first, 0, 0, one.width, one.height, 0, 0);
    other.DrawTo(second, 0, 0, other.width, other.height, 0, 0);
    return std::memcmp(first.pixels, second.pixels, sizeof *first.pixels * first.width * first.height) == 0;
}

// The plug-in called in this process, its two blocks freed once the slot
// holds the picture. Before they go, and not part of this side, the host's
// own copy of them into a fresh section (made, filled and closed) is timed
// into `copy_ms`: the caller takes it off this side's time.
int InProcess(GetPictureProc get_picture, const char* path, const MonitorLayout& layout, int fit_percent, Side& side,
              double& copy_ms)
{
    HLOCAL info_handle = nullptr;
    HLOCAL bits_handle = nullptr;
    if (get_picture(path, 0, kSusieFileInput, &info_handle, &bits_handle, GoOn, 0) != SusieSuccess)
        return 0;
    const LocalBlock info(info_handle);
    const LocalBlock bits(bits_handle);
    if (!StoreInSlot(side.slot, layout, fit_percent, info.Data(), info.Size(), bits.Data(), bits.Size()))
        return 0;
    const double start = NowMilliseconds();
    const int copied = MakePictureSection(info, bits) ? 1 : 0;
    copy_ms = NowMilliseconds() - start;
    return copied;
}

// The host's picture: shrunk from the whole pixel block, or else only the
// rows of the part that can be shown mapped, and read as a DIB of their own
// through a copy of the info block with their height, as the saver does.
int ThroughHost(PluginManager& plugins, const char* path, const MonitorLayout& layout, int fit_percent, Side& side)
{
    DecodedPicture picture;
    if (!plugins.Decode(path, picture))
        return 0;
    const DibInfo dib = ReadDibInfo(picture.Info(), picture.InfoSize());
    const PictureFit fit = FitPicture(layout, fit_percent, dib.width, dib.height);
    if (fit.shrink || dib.height <= 0) {
        const MappedBits bits = picture.MapBits(0, static_cast<std::size_t>(picture.BitsSize()));
        return bits && StoreInSlot(side.slot, layout, fit_percent, picture.Info(), picture.InfoSize(), bits.Data(),
                                   bits.Size());
    }
    const CanvasArea part = VisiblePart(layout, dib.width, dib.height);
    DibRowSpan span = {};
    if (!SpanOfDibRows(picture.Info(), picture.InfoSize(), part.y, part.height, span))
        return 0;
    const MappedBits rows = picture.MapBits(span.offset, static_cast<std::size_t>(span.size));
    if (!rows)
        return 0;
    const unsigned char* const info = static_cast<const unsigned char*>(picture.Info());
    std::vector<unsigned char> rows_info(info, info + picture.InfoSize());
    SetDibHeight(rows_info.data(), rows_info.size(), part.height);
    return StoreInSlot(side.slot, layout, fit_percent, rows_info.data(), rows_info.size(), rows.Data(), rows.Size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (IsDecodeHostCommand(argc, argv))
        return RunDecodeHost(argc, argv);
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
    Side host;
    double best_copy = 0;
    for (int round = 0; round < rounds; ++round) {
        double copy = 0;
        double start = NowMilliseconds();
        if (!InProcess(get_picture, path, layout, fit_percent, in_process, copy)) {
            std::fprintf(stderr, "the in-process decode failed\n");
            return 1;
        }
        KeepBest(in_process.best, NowMilliseconds() - start - copy, round);
        KeepBest(best_copy, copy, round);
        start = NowMilliseconds();
        if (!ThroughHost(plugins, path, layout, fit_percent, host)) {
            std::fprintf(stderr, "the decode through the host failed\n");
            return 1;
        }
        KeepBest(host.best, NowMilliseconds() - start, round);
    }
    if (!SameSlots(in_process.slot, host.slot)) {
        std::fprintf(stderr, "the two sides' slots differ\n");
        return 1;
    }
    std::printf("%.2f %.2f %dx%d %.2f\n", in_process.best, host.best, in_process.slot.image.picture_width,
                in_process.slot.image.picture_height, best_copy);
    return 0;
}
