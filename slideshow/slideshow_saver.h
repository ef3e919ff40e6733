#ifndef MOSSFERN_SLIDESHOW_SLIDESHOW_SAVER_H
#define MOSSFERN_SLIDESHOW_SLIDESHOW_SAVER_H

#include <windows.h>

#include <memory>

#include "common/ansi_lead_bytes.h"
#include "common/win32_handles.h"
#include "files/file_list.h"
#include "files/sample_shelf.h"
#include "host/screen_saver.h"
#include "imaging/dib_surface.h"
#include "imaging/image32.h"
#include "imaging/tile_pool.h"
#include "imaging/tiled_image.h"
#include "plugins/plugin_manager.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "slideshow/monitor_layout.h"

// The saver that shows the pictures of a folder tree, one after another,
// unscaled, onto a desktop-sized canvas that is never cleared.
//
// Two workers start together: the scan of the whole tree and one that
// gathers pictures from random places, at the pace the tree allows, until
// the scan ends. Phase 0 waits for the first picture either brings; phase 1
// steps through an order of that list, keeping three pictures decoded (the
// one before the current one, the current one and the one after it) so that
// a step in either direction costs one decode, made after the new picture is
// on screen. While the show runs on the sample, each picture the sampler
// finds is put behind those not yet shown, ahead of any shown before; with
// one picture known and shown, the show waits for the next. When the scan
// ends, the whole library takes over in a fresh shuffled order, the pictures
// not yet shown first.
//
// A picture that does not decode is passed over within the same step, and
// it leaves the order for the rest of the run.
//
// The members are destroyed in reverse order of declaration, and they are
// declared for the order the saver's end needs: the three slots first (each
// gives its tiles back to the pool), then the screen surface, the canvas,
// the order and the pool; then `plugins` (the plug-ins are unloaded), then
// `pictures`, then `settings`. The scan worker reads the last three; the
// destructor has ended it before any member goes.
class SlideshowSaver : public ScreenSaver {
public:
    SlideshowSaver() = default;
    ~SlideshowSaver();

    LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    void Paint(HDC dc, PAINTSTRUCT* paint) override;
    int Initialize() override;
    void Terminate() override;
    void Idle() override;
    DWORD IdleWait(HANDLE* handles, DWORD* count) override;

    // The phase-0 idle work: once the scan or the sample has ended with
    // pictures, shuffle them and show.
    void FinishScan();
    // The phase-1 idle work: the whole library joins when its scan has
    // ended; then the ticks that passed by the clock are counted down.
    void RunShow();
    // One idle tick: count down, or step, show the new current picture and
    // then decode the one that came missing.
    void StepPicture();
    // Makes the slot that holds the new current picture the current one, or
    // decodes it into the current slot when no slot holds it, passing over
    // candidates that do not decode: 1 when the current slot holds the
    // picture at the order's current place, 0 when none decoded in time.
    int TakeCurrentPicture();
    // Loads each neighbour slot that does not hold its picture, passing over
    // those that do not decode; always 0.
    int PrefetchPictures();
    // Puts the pictures the sampler found since the last call into the
    // order and loads what a neighbour slot now lacks: 1 when any came.
    int TakeArrivals();
    // Decodes `path` into `slot`: 1 when stored, 0 when the slot was left
    // exactly as it was (no plug-in decoded the file, the bitmap was refused
    // or memory could not be had).
    int LoadPictureInto(const char* path, TiledImage* slot);
    // Draws the current picture onto the canvas at its place, refreshes the
    // screen surface from the canvas and shows it: the part of a step that
    // decodes nothing.
    void ShowCurrentPicture();
    // How many pictures the order holds: 0 before the show has a list, when
    // the order could not be allocated, and once every picture failed.
    int PictureCount() const;
    // 1 when the relative path passes the OK and NG words, else -1.
    int KeywordTest(const char* path) const;

    // A value that is no list index, so the first prefetch loads all three.
    static constexpr int kNoIndex = -1;

    // The ANSI code page's lead bytes, read on the window's thread before
    // the scan worker that searches the paths starts.
    const LeadByteTable& lead_bytes = AnsiLeadBytes();
    // Declared first, so that they go last.
    Settings settings = {};
    FileList pictures;
    SampleShelf sample;  // the pictures the sampling worker has gathered
    PluginManager plugins;

    int step_direction = 1;
    int screen_width = 0;
    int screen_height = 0;
    int window_width = 0;
    int window_height = 0;
    // The canvas's monitors: in full screen every monitor of the virtual
    // screen, which the canvas covers; in the preview pane and the test
    // window one, the whole desktop-sized canvas.
    MonitorLayout monitor_layout = {};
    int current_index = 0;
    int next_index = 0;
    int previous_index = 0;
    int current_cached_index = kNoIndex;
    int next_cached_index = kNoIndex;
    int previous_cached_index = kNoIndex;
    int prefetch_busy = 0;
    int order_position = 0;
    KernelHandle scan_thread;  // none once the worker has been seen to end
    KernelHandle sample_thread;  // likewise
    // 1 while the show steps through `sample`, 0 for `pictures`; the order's
    // entries are indices of that list.
    int showing_sample = 0;
    int order_count = 0;
    // How many of the sample's pictures the order has taken in.
    int sample_taken = 0;
    // 1 while a step found nothing new to show and waits for the sampler.
    int waiting_for_pictures = 0;
    // The path of the picture last stepped to, which Space opens.
    const char* current_path = nullptr;
    // When the last idle tick was counted, by GetTickCount.
    DWORD tick_time = 0;
    // 1 once an empty show has drawn its canvas: nothing changes after that.
    int empty_show_drawn = 0;
    int ticks_per_picture = 0;
    int ticks_left = 0;
    int phase = 0;
    // 1 once Terminate ran. The window's thread answers input while the
    // decoding host works, so a closing key may come in the middle of a
    // step: the step then tries no further picture (see Ending).
    int terminated = 0;

    // Owned, and declared in the reverse of the order in which they go.
    std::unique_ptr<TilePool> tile_pool;
    std::unique_ptr<int[]> order;
    // A PictureState for each index of the shown list.
    std::unique_ptr<unsigned char[]> states;
    std::unique_ptr<Image32> canvas;
    std::unique_ptr<DibSurface> screen_surface;
    std::unique_ptr<TiledImage> current_picture;
    std::unique_ptr<TiledImage> previous_picture;
    std::unique_ptr<TiledImage> next_picture;

    // The full-screen show follows the screens: a change noted by a message
    // or by the layout timer sets this, and the idle work makes it.
    int display_change_pending = 0;
    // Reads the screens and, when they are not those of the show, takes them.
    void FollowDisplay();
    // Moves the window onto `layout`'s virtual screen and gives the show a
    // canvas and a surface of its size, keeping the collage where it still
    // shows (KeepCollage).
    void TakeLayout(const MonitorLayout& layout);

private:
    LRESULT OnKeyDown(WPARAM key);
    void StartFollowingDisplay();
    LRESULT OnDisplayChange();
    // 1 when `timer` is the layout timer's (and so handled), else 0.
    int OnLayoutTimer(WPARAM timer);
    LRESULT OnMouseWheel(WPARAM wparam);
    void StepAtOnce(int direction);
    void OpenCurrentPicture();
    int DisplayReady() const;
    void BlitSurface(HDC dc) const;
    void EndScan();
    void EndSample();
    void StartAtTheOrdersBeginning();
    void ShowList(FileList& list);
    void ShowSample();
    void JoinWholeLibrary();
    const char* PathOf(int index) const;
    // Derives the three indices from `order_position`.
    void SetIndices();
    int NothingNewToShow() const;
    // 1 once the run is ending: Terminate ran, or a wait for the decoding
    // host took the quit. A decode that failed then says nothing of its
    // file, which is not passed over.
    int Ending() const;
    // Takes the picture at `at` out of the order for good, keeping the
    // current place on the picture that was current, or, when `at` is that
    // place, moving it to the candidate that comes next in the step's
    // direction.
    void PassOver(int at);
    // Fills a neighbour slot, `offset` places from the current one.
    void LoadNeighbour(int offset, int* cached_index, TiledImage* slot, DWORD start);

    // The slideshow's own last mouse position, apart from the base window's.
    MousePosition last_mouse;
};

#endif
