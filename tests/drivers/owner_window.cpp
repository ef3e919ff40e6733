/*
 * Runs a window on its own thread and passes its handle back through a struct on the starter's
 * stack. An event orders the exchange: the thread stores the handle before it signals, and the
 * starter reads it only after the wait. The foreground request is a separate step on that handle.
 */
#include "tests/drivers/owner_window.h"

#include "common/win32_handles.h"

namespace {

struct OwnerStart {
    HANDLE ready;
    HWND window;
};

DWORD WINAPI OwnerThread(void* context)
{
    OwnerStart* start = static_cast<OwnerStart*>(context);
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"MossfernTestOwner";
    RegisterClassW(&window_class);
    const HWND window =
        CreateWindowExW(0, L"MossfernTestOwner", L"Mossfern test owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500,
                        200, 100, nullptr, nullptr, window_class.hInstance, nullptr);
    // `start` belongs to the waiting caller and is gone once it is signalled.
    start->window = window;
    // Signalled after a failed creation too, or the starter's infinite wait would never end; it
    // then returns null.
    SetEvent(start->ready);
    if (!window)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace

HWND StartOwnerWindow()
{
    const KernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OwnerStart start = {ready.Get(), nullptr};
    // The thread runs until the driver ends; its handle is not needed.
    const KernelHandle thread(CreateThread(nullptr, 0, OwnerThread, &start, 0, nullptr));
    if (!thread)
        return nullptr;
    WaitForSingleObject(start.ready, INFINITE);
    return start.window;
}

bool BringOwnerToFront(HWND owner)
{
    // A request can be refused or take effect late, so it is repeated: 100 tries of 20 ms, about
    // two seconds.
    for (int attempt = 0; attempt < 100 && GetForegroundWindow() != owner; ++attempt) {
        SetForegroundWindow(owner);
        Sleep(20);
    }
    return GetForegroundWindow() == owner;
}
