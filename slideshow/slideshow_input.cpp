// The slideshow's input: the arrow keys and the wheel step at once and set
// the direction of the show, Space opens the current picture; everything
// else follows the saver's base rules.
#include "slideshow/slideshow_saver.h"

#include <shellapi.h>

namespace {

// The result of ShellExecuteA above which the open worked.
constexpr INT_PTR kShellExecuteFailed = 32;

}  // namespace

LRESULT SlideshowSaver::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_KEYDOWN:
        return OnKeyDown(wparam);
    case WM_MOUSEWHEEL:
        return OnMouseWheel(wparam);
    case WM_DISPLAYCHANGE:
        return OnDisplayChange();
    case WM_TIMER:
        if (OnLayoutTimer(wparam))
            return 0;
        break;
    default:
        break;
    }
    return ApplyBaseRules(window, message, wparam, lparam, &last_mouse);
}

LRESULT SlideshowSaver::OnKeyDown(WPARAM key)
{
    switch (key) {
    case VK_RIGHT:
        StepAtOnce(1);
        break;
    case VK_LEFT:
        StepAtOnce(-1);
        break;
    case VK_SPACE:
        OpenCurrentPicture();
        break;
    default:
        RequestClose();
        break;
    }
    return 0;
}

// Turned toward the user (a negative delta) goes forward, away backward.
LRESULT SlideshowSaver::OnMouseWheel(WPARAM wparam)
{
    const short delta = static_cast<short>(HIWORD(wparam));
    if (delta < 0)
        StepAtOnce(1);
    else if (delta > 0)
        StepAtOnce(-1);
    return 0;
}

// StepPicture counts ticks_left down before it steps, so 1 brings the step
// at the second idle tick; the direction stays for the automatic steps.
void SlideshowSaver::StepAtOnce(int direction)
{
    step_direction = direction;
    ticks_left = 1;
}

// Before the first step nothing is on screen to open. The path may come from
// the sample while its worker still appends; it stays valid, as a list's
// entries never move.
void SlideshowSaver::OpenCurrentPicture()
{
    if (phase == 0 || PictureCount() == 0 || current_path == nullptr)
        return;
    const HINSTANCE result = ShellExecuteA(nullptr, "open", current_path, nullptr, nullptr, SW_SHOW);
    if (reinterpret_cast<INT_PTR>(result) > kShellExecuteFailed)
        RequestClose();
}
