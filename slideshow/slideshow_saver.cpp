// The slideshow's life: start-up, the two phases of the idle work, shutdown
// and destruction.
#include "slideshow/slideshow_saver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "files/tree_sampler.h"
#include "host/dll_search.h"
#include "settings/searched_plugin_folder.h"
#include "slideshow/picture_filter.h"
#include "slideshow/random_order.h"
#include "slideshow/show_order.h"
#include "slideshow/system_monitor_layout.h"

namespace {

using TimeGetTimeFunction = DWORD(WINAPI*)();

// timeGetTime seeds the shuffle. Its DLL is no known DLL that Windows always
// takes from the system folder, so it is not imported but loaded from there.
DWORD MultimediaTime()
{
    static const auto time_get_time =
        reinterpret_cast<TimeGetTimeFunction>(reinterpret_cast<void*>(FindSystemExport("winmm.dll", "timeGetTime")));
    return time_get_time != nullptr ? time_get_time() : GetTickCount();
}

// Opened by its bare name: the entry made the user's local application-data
// folder the current directory.
const char kSettingsFile[] = "Mossferncfg.txt";

// The picture scan goes this many folder levels deep.
constexpr int kScanDepth = 255;
// How long Terminate lets a running scan finish on its own.
constexpr DWORD kScanWaitMs = 6000;
// Idle ticks that only count down between two automatic steps.
constexpr int kTicksPerPicture = 200;
// How many pictures the sampling worker gathers at most: some 17 minutes of
// show at one picture every two seconds, in a few megabytes of entries.
constexpr int kSamplePictures = 512;

constexpr int kTileSize = 128;
constexpr int kInitialTiles = 10;

// A settings folder (at most 1023 bytes) with "\*" behind it.
constexpr int kPatternSize = 1024 + 2;

// `folder` followed by "\*", the form the folder scans take. A folder that
// already ends in a backslash gets a second one, which the scan passes on.
void FolderPattern(char (&pattern)[kPatternSize], const char* folder)
{
    std::snprintf(pattern, sizeof pattern, "%s\\*", folder);
}

std::unique_ptr<TiledImage> NewSlot(TilePool* pool)
{
    std::unique_ptr<TiledImage> slot(new (std::nothrow) TiledImage());
    if (slot != nullptr)
        slot->pool = pool;
    return slot;
}

// A thread whose exit code can no longer be read counts as ended.
int ThreadEnded(HANDLE thread)
{
    DWORD code = 0;
    return !(GetExitCodeThread(thread, &code) && code == STILL_ACTIVE);
}

RECT ClientRect(HWND window)
{
    RECT rect = {};
    GetClientRect(window, &rect);
    return rect;
}

}  // namespace

// The members go after this, in the order their declaration gives.
SlideshowSaver::~SlideshowSaver()
{
    EndSample();
    EndScan();
}

int SlideshowSaver::Initialize()
{
    const DWORD seed = MultimediaTime();
    std::srand(seed);
    // The full-screen window covers every monitor, and so does the canvas;
    // a preview or the test window shows the desktop's canvas shrunk.
    if (run_mode == SaverMode::FullScreen) {
        monitor_layout = SystemMonitorLayout();
    } else {
        const RECT screen = ClientRect(GetDesktopWindow());
        monitor_layout = WholeCanvasLayout(screen.right - screen.left, screen.bottom - screen.top);
    }
    screen_width = monitor_layout.width;
    screen_height = monitor_layout.height;
    const RECT client = ClientRect(window);
    window_width = client.right - client.left;
    window_height = client.bottom - client.top;
    mouse_moves = 0;

    LoadSettings(settings, kSettingsFile, instance);

    screen_surface.reset(new (std::nothrow) DibSurface(screen_width, screen_height, 24));
    canvas.reset(new (std::nothrow) Image32());
    if (canvas != nullptr && canvas->Create(screen_width, screen_height))
        canvas->FillRect(0xFF000000u, 0, 0, canvas->width, canvas->height);
    scan_thread.Reset();

    // The plug-ins must all be loaded before the picture scan asks them. A
    // plug-in folder that is gone (a program folder left by an uninstall)
    // gives way to the saver's own; the settings keep naming it.
    char pattern[kPatternSize];
    FolderPattern(pattern, SearchedPluginFolder(settings.plugin_folder, instance));
    // A key that ends the run while the plug-ins load ends the load too;
    // the run then starts no scan.
    plugins.Load(pattern, PluginManager::kScanWaitMs, HostWait::Pump);
    if (terminated)
        return 1;

    // The sample has a generator of its own: the standard one belongs to
    // the window's thread, where it shuffles and places.
    FolderPattern(pattern, settings.picture_folder);
    sample.list.filter = PictureFilter;
    sample.list.filter_context = this;
    sample_thread.Reset(StartTreeSample(sample, kScanDepth, pattern, kSamplePictures, seed * 2654435761u + 1));
    pictures.filter = PictureFilter;
    pictures.filter_context = this;
    scan_thread.Reset(pictures.StartScan(kScanDepth, pattern));

    tile_pool.reset(new (std::nothrow) TilePool(kTileSize, kInitialTiles));
    current_picture = NewSlot(tile_pool.get());
    next_picture = NewSlot(tile_pool.get());
    previous_picture = NewSlot(tile_pool.get());

    StartFollowingDisplay();
    current_index = 0;
    ticks_per_picture = kTicksPerPicture;
    next_index = 1;
    previous_index = 1;

    // Short of memory the saver still runs and closes as usual, on the
    // window's black background. Without slots it decodes nothing either;
    // the rest is freed with the saver.
    if (!DisplayReady()) {
        current_picture.reset();
        next_picture.reset();
        previous_picture.reset();
    }
    return 1;
}

// A change of the screens is made here, between two steps, and counts as no
// tick of the show.
void SlideshowSaver::Idle()
{
    if (display_change_pending) {
        FollowDisplay();
        return;
    }
    using PhaseWork = void (SlideshowSaver::*)();
    static const PhaseWork kPhaseWork[2] = {&SlideshowSaver::FinishScan, &SlideshowSaver::RunShow};
    (this->*kPhaseWork[phase])();
}

// Phase 0 wakes for the scan's end or the sample's first picture; phase 1
// for the next tick that does something, the scan's end, or, while the show
// runs on the sample, each picture the sampler finds. An empty show, once
// drawn, changes no more, and a show waiting for the sampler's next picture
// waits for nothing else. A change of the screens is due at once; the
// messages that note one end any of these waits.
DWORD SlideshowSaver::IdleWait(HANDLE* handles, DWORD* count)
{
    *count = 0;
    if (display_change_pending)
        return 0;
    if (scan_thread)
        handles[(*count)++] = scan_thread.Get();
    if ((phase == 0 || showing_sample) && sample.Arrival() != nullptr)
        handles[(*count)++] = sample.Arrival();
    if (phase == 0)
        return *count > 0 ? INFINITE : 0;
    if ((PictureCount() == 0 && empty_show_drawn) || waiting_for_pictures)
        return INFINITE;
    const DWORD due = tick_time + static_cast<DWORD>(ticks_left + 1) * kIdleTickMs;
    const LONG left = static_cast<LONG>(due - GetTickCount());
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

void SlideshowSaver::FinishScan()
{
    if (scan_thread && !ThreadEnded(scan_thread.Get())) {
        if (sample.Count() > 0)
            ShowSample();
        return;
    }
    scan_thread.Reset();
    EndSample();
    ShowList(pictures);
}

// The ticks are counted by the clock: the loop sleeps until the next one that
// matters, and the ticks slept through are counted down here. Each call is a
// tick at least, so a step never needs more calls than before; but a wake
// for a picture the sampler found, before the next tick is due, counts none.
void SlideshowSaver::RunShow()
{
    int arrived = 0;
    if (scan_thread && ThreadEnded(scan_thread.Get()))
        JoinWholeLibrary();
    else
        arrived = TakeArrivals();
    const DWORD now = GetTickCount();
    DWORD ticks = (now - tick_time) / kIdleTickMs;
    if (arrived && ticks == 0 && ticks_left > 0)
        return;
    tick_time = ticks > 0 ? tick_time + ticks * kIdleTickMs : now;
    if (ticks == 0)
        ticks = 1;
    while (ticks > 1 && ticks_left > 0) {
        --ticks_left;
        --ticks;
    }
    StepPicture();
}

// The slots hold no index of the order that is about to begin; the show
// steps on from its first place.
void SlideshowSaver::StartAtTheOrdersBeginning()
{
    current_cached_index = kNoIndex;
    next_cached_index = kNoIndex;
    previous_cached_index = kNoIndex;
    order_position = 0;
    phase = 1;
}

// The list is complete now and changes no more: a fresh shuffled order over
// it, from its start. The slots are kept, but hold no index of this list.
void SlideshowSaver::ShowList(FileList& list)
{
    const int n = list.count;
    order.reset(new (std::nothrow) int[n > 0 ? n : 1]);
    states.reset(new (std::nothrow) unsigned char[n > 0 ? n : 1]());
    if (states == nullptr)
        order.reset();
    if (order != nullptr) {
        for (int i = 0; i < n; ++i)
            order[i] = i;
        // Without memory for the sort's scratch block the order stays as
        // scanned, still a permutation.
        MergeSort(order.get(), n, CompareRandomly);
    }
    order_count = n;
    showing_sample = 0;
    waiting_for_pictures = 0;
    StartAtTheOrdersBeginning();
}

// The sample is already in random order: the show takes its pictures as
// they come, each picture the sampler finds joining at the first call.
// Nothing is shuffled, so the standard generator's numbers go to the places
// alone.
void SlideshowSaver::ShowSample()
{
    order.reset(new (std::nothrow) int[kSamplePictures]);
    states.reset(new (std::nothrow) unsigned char[kSamplePictures]());
    if (states == nullptr)
        order.reset();
    order_count = 0;
    sample_taken = 0;
    showing_sample = 1;
    StartAtTheOrdersBeginning();
    TakeArrivals();
}

// The show began with the sample; now every picture of the library takes
// part. The three pictures the slots hold are put at the start of the fresh
// order, around the current one, so the show goes on from the picture on
// screen with one decode per step; then come the pictures not yet shown,
// then those the sample showed. The sample's failed pictures are left out.
void SlideshowSaver::JoinWholeLibrary()
{
    scan_thread.Reset();
    EndSample();
    // The current slot first: a sample of one or two pictures holds the same
    // picture in more than one slot, and a picture takes one place.
    int* const slot_index[3] = {&current_cached_index, &next_cached_index, &previous_cached_index};
    const int place[3] = {1, 2, 0};
    const char* held[3] = {};
    for (int k = 0; k < 3; ++k) {
        held[k] = *slot_index[k] != kNoIndex && PictureCount() > 0 ? PathOf(*slot_index[k]) : nullptr;
        for (int j = 0; j < k && held[k] != nullptr; ++j) {
            if (held[j] != nullptr && std::strcmp(held[j], held[k]) == 0)
                held[k] = nullptr;
        }
    }
    std::unordered_map<std::string, unsigned char> seen;
    for (int i = 0; showing_sample && states != nullptr && i < sample_taken; ++i) {
        if (states[i] != PictureNotShown)
            seen.emplace(sample.PathAt(i), states[i]);
    }
    ShowList(pictures);
    int n = PictureCount();
    if (n == 0)
        return;
    if (!seen.empty()) {
        for (int i = 0; i < n; ++i) {
            const auto found = seen.find(pictures.PathAt(i));
            if (found != seen.end())
                states[i] = found->second;
        }
    }
    int held_index[3] = {-1, -1, -1};
    for (int k = 0; k < 3; ++k)
        held_index[place[k]] = held[k] != nullptr ? pictures.IndexOf(held[k]) : -1;
    order_count = ArrangeLibrary(order.get(), n, states.get(), held_index, 3);
    n = order_count;
    if (n < 3 || held_index[1] < 0)
        return;
    // Without a picture of its own before the current one, the last of the
    // order stands there.
    if (held_index[0] < 0)
        std::rotate(order.get(), order.get() + n - 1, order.get() + n);
    for (int k = 0; k < 3; ++k)
        *slot_index[k] = held_index[place[k]];
    previous_index = order[0];
    current_index = order[1];
    next_index = order[2];
}

void SlideshowSaver::Terminate()
{
    terminated = 1;
    EndSample();
    EndScan();
    SaveSettings(settings, kSettingsFile);
}

void SlideshowSaver::EndScan()
{
    if (!scan_thread)
        return;
    // A scan of a huge tree may outlast the wait. It uses the pictures, the
    // plug-ins and the settings, which are freed soon after this, so it is
    // told to stop and waited for until it really has.
    if (WaitForSingleObject(scan_thread.Get(), kScanWaitMs) != WAIT_OBJECT_0)
        pictures.StopScan(scan_thread.Get());
    scan_thread.Reset();
}

// The sampling worker stops before its next item when asked.
void SlideshowSaver::EndSample()
{
    if (!sample_thread)
        return;
    sample.list.StopScan(sample_thread.Get());
    sample_thread.Reset();
}

int SlideshowSaver::PictureCount() const
{
    return order != nullptr ? order_count : 0;
}

int SlideshowSaver::DisplayReady() const
{
    return screen_surface != nullptr && screen_surface->bits != nullptr && canvas != nullptr &&
           canvas->pixels != nullptr && tile_pool != nullptr && current_picture != nullptr && next_picture != nullptr &&
           previous_picture != nullptr;
}
