#ifndef MOSSFERN_COMMON_WINDOW_DC_H
#define MOSSFERN_COMMON_WINDOW_DC_H

#include <windows.h>

// The device context of a window (nullptr: the screen), from GetDC, given
// back with ReleaseDC when the scope ends. Not copyable.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc()
    {
        if (dc_ != nullptr)
            ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

#endif
