/*
 * Shows one window of the chosen kind, prints its handle and pumps its messages on the calling
 * thread. Destroying the window posts WM_QUIT through the window procedure, which the loop turns
 * into result 0; a passed deadline gives 3 and a failed creation 1. Class registration comes
 * first, since both kinds share that class.
 */
#include "tests/drivers/driver_window.h"

#include <cstdio>

namespace {

constexpr char kClassName[] = "MossfernDriverWindow";

LRESULT CALLBACK DriverWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_DESTROY) {
        // WM_CLOSE falls through to DefWindowProcA, which destroys the window; without this post
        // the loop would run on to its deadline.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

HWND CreateDriverWindow(HINSTANCE instance, DriverWindowKind kind, int width, int height)
{
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DriverWindowProc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Grey, so a screenshot tells the driver's window from the saver's black.
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    window_class.lpszClassName = kClassName;
    if (RegisterClassA(&window_class) == 0)
        return nullptr;
    if (kind == DriverWindowKind::PreviewParent)
        return CreateWindowExA(0, kClassName, "MossfernPreviewParent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 80,
                               width, height, nullptr, nullptr, instance, nullptr);
    // Width and height include the caption and frame here, so the client area is smaller.
    return CreateWindowExA(0, kClassName, "MossfernForeground", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, width, height,
                           nullptr, nullptr, instance, nullptr);
}

}  // namespace

int RunDriverWindow(DriverWindowKind kind, int width, int height, DWORD seconds)
{
    const HWND window = CreateDriverWindow(GetModuleHandleA(nullptr), kind, width, height);
    if (window == nullptr)
        return 1;
    UpdateWindow(window);
    if (kind == DriverWindowKind::Foreground)
        SetForegroundWindow(window);
    std::printf("window=%lu\n", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
    std::fflush(stdout);

    const DWORD deadline = GetTickCount() + seconds * 1000;
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return 0;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        const DWORD now = GetTickCount();
        // The signed difference survives the tick count's wrap: deadline 5 and now 0xFFFFFFF0
        // leave 21 ms. This holds for spans below 2^31 ms.
        if (static_cast<LONG>(deadline - now) <= 0)
            break;
        // Sleeps until a message arrives or the remaining time is up.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, deadline - now, QS_ALLINPUT);
    }
    DestroyWindow(window);
    return 3;
}
