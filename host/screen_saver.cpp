#include "host/screen_saver.h"

#include "host/command_line.h"
#include "host/window_map.h"

namespace {

constexpr UINT_PTR kPreviewTimer = 1;
constexpr UINT kPreviewDelayMs = 500;
constexpr int kMovesBeforeClose = 5;

// The saver whose window CreateWindowExA is making; the messages sent during
// creation carry a window handle the map does not know yet.
ScreenSaver* creating_saver = nullptr;

MousePosition last_mouse;

void SetScreenSaverRunning(BOOL running)
{
    BOOL old_value = FALSE;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running, &old_value, 0);
}

}  // namespace

ScreenSaver::~ScreenSaver()
{
    if (window != nullptr)
        DestroyWindow(window);
}

LRESULT ScreenSaver::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ApplyBaseRules(window, message, wparam, lparam, &last_mouse);
}

void ScreenSaver::Paint(HDC, PAINTSTRUCT*) {}

int ScreenSaver::Initialize()
{
    return 1;
}

void ScreenSaver::Terminate() {}

void ScreenSaver::Idle() {}

DWORD ScreenSaver::IdleWait(HANDLE*, DWORD* count)
{
    *count = 0;
    return kIdleTickMs;
}

LRESULT ScreenSaver::ApplyBaseRules(HWND window, UINT message, WPARAM wparam, LPARAM lparam, MousePosition* last_mouse)
{
    switch (message) {
    case WM_USER:
        SetTimer(window, kPreviewTimer, kPreviewDelayMs, nullptr);
        return 0;
    case WM_TIMER:
        preview_waiting = 0;
        KillTimer(window, kPreviewTimer);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        Paint(dc, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_POWERBROADCAST:
        if (wparam == PBT_APMSUSPEND)
            RequestClose();
        return 0;
    case WM_SYSCOMMAND:
        return OnSysCommand(window, wparam, lparam);
    case WM_ACTIVATEAPP:
        if (wparam == 0 && run_mode != SaverMode::Test)
            RequestClose();
        return 0;
    case WM_MOUSEMOVE:
        if (run_mode != SaverMode::Test)
            OnMouseMove(lparam, last_mouse);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        RequestClose();
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

void ScreenSaver::OnDestroy()
{
    // A preview ends when its parent destroys it, a test window through its
    // close button. A full-screen window is only destroyed from outside while
    // the run goes on; that must end the run too, or the loop would spin on
    // with no window and the system would still think a saver runs.
    if (run_mode == SaverMode::Preview || run_mode == SaverMode::Test)
        Close();
    else if (run_mode == SaverMode::FullScreen && close_count == 0)
        Close();
}

LRESULT ScreenSaver::OnSysCommand(HWND window, WPARAM wparam, LPARAM lparam)
{
    if (run_mode == SaverMode::FullScreen) {
        switch (wparam) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_CLOSE:
        case SC_SCREENSAVE:
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcA(window, WM_SYSCOMMAND, wparam, lparam);
}

void ScreenSaver::OnMouseMove(LPARAM lparam, MousePosition* last_mouse)
{
    const unsigned x = static_cast<unsigned>(lparam) & 0xFFFFu;
    const unsigned y = (static_cast<unsigned>(lparam) >> 16) & 0xFFFFu;
    if (x == last_mouse->x && y == last_mouse->y)
        return;
    last_mouse->x = x;
    last_mouse->y = y;
    ++mouse_moves;
    if (mouse_moves > kMovesBeforeClose)
        RequestClose();
}

void ScreenSaver::RequestClose()
{
    if (run_mode == SaverMode::Test || run_mode == SaverMode::FullScreen)
        Close();
}

void ScreenSaver::Close()
{
    ++close_count;
    if (run_mode == SaverMode::FullScreen)
        SetScreenSaverRunning(FALSE);
    Terminate();
    PostQuitMessage(0);
}

int ScreenSaver::RegisterSaverClass()
{
    WNDCLASSA window_class = {};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = SaverWindowProc;
    window_class.cbClsExtra = 0;
    window_class.cbWndExtra = 4;
    window_class.hInstance = instance;
    window_class.hIcon = nullptr;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszMenuName = nullptr;
    window_class.lpszClassName = class_name;
    return RegisterClassA(&window_class) != 0 ? 1 : 0;
}

int ScreenSaver::CreateSaverWindow(HINSTANCE instance, HWND parent, const char* class_name)
{
    this->instance = instance;
    this->class_name = class_name;
    if (!RegisterSaverClass())
        return 0;
    HWND ignored = nullptr;
    run_mode = ParseCommandLine(&ignored);
    creating_saver = this;

    HWND created = nullptr;
    if (parent != nullptr) {
        RECT parent_rect = {};
        GetWindowRect(parent, &parent_rect);
        created = CreateWindowExA(0, class_name, "", WS_CHILD, 0, 0, parent_rect.right - parent_rect.left,
                                  parent_rect.bottom - parent_rect.top, parent, nullptr, instance, nullptr);
    } else if (run_mode == SaverMode::Test) {
        created = CreateWindowExA(0, class_name, class_name, WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  instance, nullptr);
    } else {
        // Every monitor, not only the primary one: the virtual screen's origin
        // is negative when a monitor stands left of or above the primary.
        created = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, class_name, class_name, WS_POPUP,
                                  GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                                  GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr,
                                  nullptr, instance, nullptr);
    }
    window = created;
    return window != nullptr ? 1 : 0;
}

void ScreenSaver::ShowSaverWindow()
{
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
}

int ScreenSaver::Run()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    Initialize();
    WaitPreviewStart();
    // Initialize answers input while the plug-ins load, so a key may have
    // ended the run already; the system then hears of no saver.
    if (run_mode == SaverMode::FullScreen && close_count == 0)
        SetScreenSaverRunning(TRUE);

    MSG message = {};
    while (message.message != WM_QUIT) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else if (WaitForIdleWork()) {
            Idle();
        }
    }
    return 1;
}

// Sleeps until the idle work is due or one of its handles is signalled: 1.
// Input that comes first ends the sleep with 0, so the queue is emptied
// before the idle work runs. A loop that polled every 10 ms kept a waiting
// saver, and with it the processor, awake.
int ScreenSaver::WaitForIdleWork()
{
    HANDLE handles[kMaxIdleWakeHandles] = {};
    DWORD count = 0;
    const DWORD timeout = IdleWait(handles, &count);
    if (timeout == 0)
        return 1;
    const DWORD woke = MsgWaitForMultipleObjectsEx(count, handles, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return woke == WAIT_OBJECT_0 + count ? 0 : 1;
}

void ScreenSaver::WaitPreviewStart()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    if (run_mode != SaverMode::Preview)
        return;
    preview_waiting = 1;
    PostMessageA(window, WM_USER, 0, 0);
    while (preview_waiting != 0) {
        MSG message;
        const BOOL got = GetMessageA(&message, window, 0, 0);
        if (got == 0) {
            PostQuitMessage(0);
            return;
        }
        if (got == -1)  // the window is gone; nothing will ever end the wait
            return;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    ScreenSaver* saver = WindowMap::Find(window);
    if (saver == nullptr) {
        saver = creating_saver;
        WindowMap::Add(window, saver);
    }
    const LRESULT result = saver->WindowProc(window, message, wparam, lparam);
    if (message == WM_NCDESTROY)
        WindowMap::Remove(window);
    return result;
}
