#ifndef MOSSFERN_SLIDESHOW_SLIDESHOW_SAVER_H
#define MOSSFERN_SLIDESHOW_SLIDESHOW_SAVER_H

#include <windows.h>

#include "files/file_list.h"
#include "host/screen_saver.h"
#include "plugins/plugin_manager.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

class DibSurface;
class Image32;
class TilePool;
class TiledImage;

// The saver that shows the pictures of a folder tree, one after another,
// unscaled, onto a desktop-sized canvas that is never cleared.
//
// Phase 0 waits for the picture scan, which runs on its own thread; phase 1
// steps through a shuffled order, keeping three pictures decoded (the one
// before the current one, the current one and the one after it) so that a
// step in either direction costs one decode.
//
// The members are destroyed in reverse order of declaration, which puts
// `plugins` before `pictures` before `settings`: the scan worker reads all
// three, and it has ended by then.
class SlideshowSaver : public ScreenSaver {
public:
    SlideshowSaver() = default;
    ~SlideshowSaver();

    LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    void Paint(HDC dc, PAINTSTRUCT* paint) override;
    int Initialize() override;
    void Terminate() override;
    void Idle() override;

    // The phase-0 idle work: once the scan has ended, shuffle and show.
    void FinishScan();
    // The phase-1 idle work: count down, step, prefetch, draw, show.
    void StepPicture();
    // Brings the three slots in line with the three indices; always 0.
    int PrefetchPictures();
    // Decodes `path` into `slot`: 1 when stored, 0 when the slot was left
    // exactly as it was (no plug-in decoded the file, the bitmap was refused
    // or memory could not be had).
    int LoadPictureInto(const char* path, TiledImage* slot);
    // Draws the current picture onto the canvas at its place, refreshes the
    // screen surface from the canvas and shows it: the part of a step that
    // decodes nothing.
    void ShowCurrentPicture();
    // 1 when the relative path passes the OK and NG words, else -1.
    int KeywordTest(const char* path) const;

    // A value that is no list index, so the first prefetch loads all three.
    static constexpr int kNoIndex = -1;

    int step_direction = 1;
    int screen_width = 0;
    int screen_height = 0;
    int window_width = 0;
    int window_height = 0;
    int current_index = 0;
    int next_index = 0;
    int previous_index = 0;
    int current_cached_index = kNoIndex;
    int next_cached_index = kNoIndex;
    int previous_cached_index = kNoIndex;
    int prefetch_busy = 0;
    TilePool* tile_pool = nullptr;
    DibSurface* screen_surface = nullptr;
    Image32* canvas = nullptr;
    TiledImage* current_picture = nullptr;
    TiledImage* next_picture = nullptr;
    TiledImage* previous_picture = nullptr;
    int* order = nullptr;
    int order_position = 0;
    HANDLE scan_thread = nullptr;
    int ticks_per_picture = 0;
    int ticks_left = 0;
    int phase = 0;
    Settings settings = {};
    FileList pictures;
    PluginManager plugins;

private:
    LRESULT OnKeyDown(WPARAM key);
    LRESULT OnMouseWheel(WPARAM wparam);
    void StepAtOnce(int direction);
    void TurnSlots(TiledImage*& ahead, TiledImage*& behind, int fresh_index);
    void OpenCurrentPicture();
    void FreeOwned();
    int DisplayReady() const;
    void BlitSurface(HDC dc) const;
    void EndScan();
    // How many pictures the show steps through: 0 until the scan has been
    // seen to end, and 0 when the order could not be allocated.
    int PictureCount() const;
};

#endif
