#include "plugins/pumped_wait.h"

#include <cstring>

namespace {

bool IsDialogWindow(HWND window)
{
    char name[16] = {};
    return GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, "#32770") == 0;
}

// A message that came in while the thread waited, handled as the thread's
// own loop would: a dialog's keys through the dialog.
void DispatchWaiting(MSG& message)
{
    HWND const root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && IsDialogWindow(root) && IsDialogMessageA(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

DWORD Remaining(DWORD bound_ms, DWORD started)
{
    if (bound_ms == INFINITE)
        return INFINITE;
    const DWORD elapsed = GetTickCount() - started;
    return elapsed >= bound_ms ? 0 : bound_ms - elapsed;
}

}  // namespace

Pumped PumpUntilSignalled(const HANDLE* handles, DWORD count, DWORD bound_ms, HWND owner, DWORD* which)
{
    const DWORD started = GetTickCount();
    const bool owner_shown = owner != nullptr && IsWindowVisible(owner);
    for (;;) {
        const DWORD waited =
            MsgWaitForMultipleObjectsEx(count, handles, Remaining(bound_ms, started), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (waited < WAIT_OBJECT_0 + count) {
            *which = waited - WAIT_OBJECT_0;
            return Pumped::Signalled;
        }
        if (waited == WAIT_TIMEOUT)
            return Pumped::Timeout;
        if (waited != WAIT_OBJECT_0 + count)
            return Pumped::Failed;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return Pumped::Quit;
            }
            DispatchWaiting(message);
        }
        // A modal dialog that EndDialog ended is only hidden: its own loop,
        // below this wait on the stack, destroys it once the wait returns.
        if (owner != nullptr && (!IsWindow(owner) || (owner_shown && !IsWindowVisible(owner))))
            return Pumped::OwnerGone;
    }
}
