// Following the screens: a full-screen show that covers every monitor as the
// monitors change while it runs.
#include "slideshow/slideshow_saver.h"

#include <new>

#include "slideshow/keep_collage.h"
#include "slideshow/system_monitor_layout.h"

namespace {

// Wine 8 on X was seen to change its monitors and virtual screen within
// 0.1 s of an xrandr change without sending WM_DISPLAYCHANGE to any
// top-level window, so the full-screen show also looks at the monitors
// itself, this often. One look costs about 150 us under Wine.
constexpr UINT kLayoutCheckMs = 500;

// The timer of those looks; 1 is the preview's start delay.
constexpr UINT_PTR kLayoutTimer = 2;

}  // namespace

void SlideshowSaver::StartFollowingDisplay()
{
    if (run_mode == SaverMode::FullScreen && window != nullptr)
        SetTimer(window, kLayoutTimer, kLayoutCheckMs, nullptr);
}

// Only noted here: this message may come while a step waits inside a nested
// message loop, and a step must not see its canvas change under it. The idle
// work makes the change, between steps.
LRESULT SlideshowSaver::OnDisplayChange()
{
    if (run_mode == SaverMode::FullScreen)
        display_change_pending = 1;
    return 0;
}

// A look that finds the screens as the show has them costs nothing more: the
// loop goes back to sleep until the step is due.
int SlideshowSaver::OnLayoutTimer(WPARAM timer)
{
    if (timer != kLayoutTimer || run_mode != SaverMode::FullScreen)
        return 0;
    if (!SameLayout(SystemMonitorLayout(), monitor_layout))
        display_change_pending = 1;
    return 1;
}

void SlideshowSaver::FollowDisplay()
{
    display_change_pending = 0;
    const MonitorLayout layout = SystemMonitorLayout();
    if (!SameLayout(layout, monitor_layout))
        TakeLayout(layout);
}

// The window first, so that it covers every monitor even when the canvas
// cannot be had; then the canvas, keeping the collage where it still shows,
// and the surface made from it. Short of memory the old canvas gives way
// before a black one is tried; without a canvas or a surface the show goes
// on unseen on the window's black background, and the next change of the
// screens tries again.
void SlideshowSaver::TakeLayout(const MonitorLayout& layout)
{
    if (window != nullptr) {
        SetWindowPos(window, HWND_TOPMOST, layout.left, layout.top, layout.width, layout.height,
                     SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        RECT client = {};
        GetClientRect(window, &client);
        window_width = client.right - client.left;
        window_height = client.bottom - client.top;
        // The pointer stood still; the window moved under it. Its new place
        // in the window is no move of the mouse.
        POINT cursor = {};
        if (GetCursorPos(&cursor) && ScreenToClient(window, &cursor)) {
            last_mouse.x = static_cast<unsigned>(cursor.x) & 0xFFFFu;
            last_mouse.y = static_cast<unsigned>(cursor.y) & 0xFFFFu;
        }
    }
    screen_surface.reset();
    std::unique_ptr<Image32> kept(new (std::nothrow) Image32());
    if (kept != nullptr && !kept->Create(layout.width, layout.height)) {
        canvas.reset();
        if (!kept->Create(layout.width, layout.height))
            kept.reset();
    }
    const Image32 none;
    if (kept != nullptr)
        KeepCollage(canvas != nullptr ? *canvas : none, monitor_layout, *kept, layout);
    canvas = std::move(kept);
    monitor_layout = layout;
    screen_width = layout.width;
    screen_height = layout.height;
    if (canvas != nullptr) {
        screen_surface.reset(new (std::nothrow) DibSurface(screen_width, screen_height, 24));
        if (screen_surface != nullptr && screen_surface->bits != nullptr)
            screen_surface->CopyFromImage32(canvas->width, canvas->height, canvas->pixels);
    }
    // Without a surface nothing paints but the class's black background.
    if (window != nullptr)
        InvalidateRect(window, nullptr, DisplayReady() ? FALSE : TRUE);
}
