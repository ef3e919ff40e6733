#ifndef MOSSFERN_HOST_SCREEN_SAVER_H
#define MOSSFERN_HOST_SCREEN_SAVER_H

#include <windows.h>

#include "host/run_mode.h"

// The last mouse position a window procedure saw. Both start at a value no
// 16-bit coordinate has, so the first mouse message always counts as a move.
struct MousePosition {
    unsigned x = 0xFFFFFFFFu;
    unsigned y = 0xFFFFFFFFu;
};

// The base of the savers: owns the saver window, binds its messages to the
// object, applies a screen saver's close-on-input rules and runs the message
// loop that calls the idle work whenever the queue is empty.
//
// There is no virtual destructor on purpose: the saver is always destroyed as
// its complete type, and while the base part destroys the window the messages
// that causes must reach the base rules, not the already destroyed derived part.
class ScreenSaver {
public:
    ScreenSaver() = default;
    ScreenSaver(const ScreenSaver&) = delete;
    ScreenSaver& operator=(const ScreenSaver&) = delete;
    ~ScreenSaver();

    virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual void Paint(HDC dc, PAINTSTRUCT* paint);
    virtual int Initialize();
    virtual void Terminate();
    virtual void Idle();
    // How long the loop may sleep before the next Idle call, in ms (INFINITE
    // when nothing is due), and up to kMaxIdleWakeHandles handles whose
    // signal ends that sleep early, with their number in `count`. Input ends
    // it too. The base version: a tick every 10 ms and no handle.
    virtual DWORD IdleWait(HANDLE* handles, DWORD* count);
    static constexpr DWORD kMaxIdleWakeHandles = 2;
    // One idle tick: the slideshow counts its pace in these.
    static constexpr DWORD kIdleTickMs = 10;

    int CreateSaverWindow(HINSTANCE instance, HWND parent, const char* class_name);
    void ShowSaverWindow();
    int Run();
    void Close();
    void RequestClose();

    SaverMode run_mode = SaverMode::Invalid;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    const char* class_name = nullptr;
    int preview_waiting = 0;
    int mouse_moves = 0;

protected:
    // The base rules, with the caller's own last mouse position; messages
    // they do not handle go to DefWindowProcA.
    LRESULT ApplyBaseRules(HWND window, UINT message, WPARAM wparam, LPARAM lparam, MousePosition* last_mouse);

private:
    int RegisterSaverClass();
    void WaitPreviewStart();
    int WaitForIdleWork();
    void OnDestroy();
    LRESULT OnSysCommand(HWND window, WPARAM wparam, LPARAM lparam);
    void OnMouseMove(LPARAM lparam, MousePosition* last_mouse);

    // How often Close has run: lets a full-screen window that something
    // outside destroys end the run like a closing input, exactly once.
    int close_count = 0;
};

// The window procedure of the saver class: finds the saver of the window and
// hands it the message.
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#endif
