#ifndef MOSSFERN_TESTS_SPI_SUPPORT_ABOUT_BOX_H
#define MOSSFERN_TESTS_SPI_SUPPORT_ABOUT_BOX_H

// What a bundled plug-in's about box says: ConfigurationDlg(nullptr, 0) is
// called with a hook on this thread that catches the box as it comes up and,
// once its dialog has set its caption and text (a moment after activation),
// keeps both and closes the box. The timer runs inside the box's own
// message loop.

#include "plugins/susie_exports.h"

#include <windows.h>

#include <string>

struct AboutBox {
    int result = -2;  // ConfigurationDlg's
    std::string caption;
    std::string text;
};

namespace about_box_detail {

struct Watch {
    HWND box;
    AboutBox seen;
};

inline Watch watch;

inline void CALLBACK ReadAndClose(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    char text[1024];
    GetWindowTextA(watch.box, text, sizeof text);
    watch.seen.caption = text;
    // 0xFFFF is the message box's text control.
    GetDlgItemTextA(watch.box, 0xFFFF, text, sizeof text);
    watch.seen.text = text;
    PostMessageA(watch.box, WM_COMMAND, IDOK, 0);
}

inline LRESULT CALLBACK WatchForBox(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == HCBT_ACTIVATE && watch.box == nullptr) {
        watch.box = reinterpret_cast<HWND>(wparam);
        SetTimer(nullptr, 0, 200, ReadAndClose);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace about_box_detail

inline AboutBox ShowAboutBox(ConfigurationDlgProc configuration_dlg)
{
    about_box_detail::watch = {};
    const HHOOK hook = SetWindowsHookExA(WH_CBT, about_box_detail::WatchForBox, nullptr, GetCurrentThreadId());
    if (hook == nullptr)
        return AboutBox();
    const int result = configuration_dlg(nullptr, 0);
    UnhookWindowsHookEx(hook);
    AboutBox seen = about_box_detail::watch.seen;
    seen.result = result;
    return seen;
}

#endif
