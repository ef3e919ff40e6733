// The slideshow's life: start-up, the two phases of the idle work, shutdown
// and destruction.
#include "slideshow/slideshow_saver.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "imaging/dib_surface.h"
#include "imaging/image32.h"
#include "imaging/tile_pool.h"
#include "imaging/tiled_image.h"
#include "slideshow/picture_filter.h"
#include "slideshow/random_order.h"
#include "settings/module_folder.h"

namespace {

// Opened by its bare name: the entry made the user's local application-data
// folder the current directory.
const char kSettingsFile[] = "Mossferncfg.txt";

// The picture scan goes this many folder levels deep.
constexpr int kScanDepth = 255;
// How long Terminate lets a running scan finish on its own.
constexpr DWORD kScanWaitMs = 6000;
// Idle ticks that only count down between two automatic steps.
constexpr int kTicksPerPicture = 200;

constexpr int kTileSize = 128;
constexpr int kInitialTiles = 10;

// A settings folder (at most 1023 bytes) with "\*" behind it.
constexpr int kPatternSize = 1024 + 2;

template <typename T>
void DeleteOwned(T*& object)
{
    delete object;
    object = nullptr;
}

// `folder` followed by "\*", the form the folder scans take. A folder that
// already ends in a backslash gets a second one, which the scan passes on.
void FolderPattern(char (&pattern)[kPatternSize], const char* folder)
{
    std::snprintf(pattern, sizeof pattern, "%s\\*", folder);
}

TiledImage* NewSlot(TilePool* pool)
{
    TiledImage* const slot = new (std::nothrow) TiledImage();
    if (slot != nullptr)
        slot->pool = pool;
    return slot;
}

RECT ClientRect(HWND window)
{
    RECT rect = {};
    GetClientRect(window, &rect);
    return rect;
}

}  // namespace

SlideshowSaver::~SlideshowSaver()
{
    EndScan();
    FreeOwned();
}

int SlideshowSaver::Initialize()
{
    std::srand(timeGetTime());
    const RECT screen = ClientRect(GetDesktopWindow());
    screen_width = screen.right - screen.left;
    screen_height = screen.bottom - screen.top;
    const RECT client = ClientRect(window);
    window_width = client.right - client.left;
    window_height = client.bottom - client.top;
    mouse_moves = 0;

    LoadSettings(settings, kSettingsFile, instance);

    screen_surface = new (std::nothrow) DibSurface(screen_width, screen_height, 24);
    canvas = new (std::nothrow) Image32();
    if (canvas != nullptr && canvas->Create(screen_width, screen_height))
        canvas->FillRect(0xFF000000u, 0, 0, canvas->width, canvas->height);
    scan_thread = nullptr;

    // The plug-ins must all be loaded before the picture scan asks them.
    char pattern[kPatternSize];
    FolderPattern(pattern, settings.plugin_folder[0] != '\0' ? settings.plugin_folder : ModuleFolder(instance));
    plugins.Load(pattern);

    pictures.filter = PictureFilter;
    pictures.filter_context = this;
    FolderPattern(pattern, settings.picture_folder);
    scan_thread = pictures.StartScan(kScanDepth, pattern);

    tile_pool = new (std::nothrow) TilePool(kTileSize, kInitialTiles);
    current_picture = NewSlot(tile_pool);
    next_picture = NewSlot(tile_pool);
    previous_picture = NewSlot(tile_pool);

    current_index = 0;
    ticks_per_picture = kTicksPerPicture;
    next_index = 1;
    previous_index = 1;

    // Short of memory the saver still runs and closes as usual, on the
    // window's black background.
    if (!DisplayReady())
        FreeOwned();
    return 1;
}

void SlideshowSaver::Idle()
{
    using PhaseWork = void (SlideshowSaver::*)();
    static const PhaseWork kPhaseWork[2] = {&SlideshowSaver::FinishScan, &SlideshowSaver::StepPicture};
    (this->*kPhaseWork[phase])();
}

void SlideshowSaver::FinishScan()
{
    if (scan_thread != nullptr) {
        DWORD code = 0;
        if (GetExitCodeThread(scan_thread, &code) && code == STILL_ACTIVE)
            return;
        CloseHandle(scan_thread);
    }
    scan_thread = nullptr;

    // The list is complete now and changes no more.
    const int n = pictures.count;
    order = new (std::nothrow) int[n > 0 ? n : 1];
    if (order != nullptr) {
        for (int i = 0; i < n; ++i)
            order[i] = i;
        // Without memory for the sort's scratch block the order stays as
        // scanned, still a permutation.
        MergeSort(order, n, CompareRandomly);
    }
    order_position = 0;
    phase = 1;
}

void SlideshowSaver::Terminate()
{
    EndScan();
    SaveSettings(settings, kSettingsFile);
}

void SlideshowSaver::EndScan()
{
    if (scan_thread == nullptr)
        return;
    // A scan of a huge tree may outlast the wait. It uses the pictures, the
    // plug-ins and the settings, which are freed soon after this, so it is
    // told to stop and waited for until it really has.
    if (WaitForSingleObject(scan_thread, kScanWaitMs) != WAIT_OBJECT_0)
        pictures.StopScan(scan_thread);
    CloseHandle(scan_thread);
    scan_thread = nullptr;
}

int SlideshowSaver::PictureCount() const
{
    return order != nullptr ? pictures.count : 0;
}

int SlideshowSaver::DisplayReady() const
{
    return screen_surface != nullptr && screen_surface->bits != nullptr && canvas != nullptr &&
           canvas->pixels != nullptr && tile_pool != nullptr && current_picture != nullptr &&
           next_picture != nullptr && previous_picture != nullptr;
}

// In the order of destruction: every slot gives its tiles back to the pool,
// so the slots go first and the pool last.
void SlideshowSaver::FreeOwned()
{
    DeleteOwned(next_picture);
    DeleteOwned(previous_picture);
    DeleteOwned(current_picture);
    DeleteOwned(screen_surface);
    DeleteOwned(canvas);
    delete[] order;
    order = nullptr;
    DeleteOwned(tile_pool);
}
