/*
 * Finds windows by enumerating or walking them and waits for changes by polling. Each top-level
 * search passes a struct through the enumeration callback, which filters by process and
 * visibility; the wait for a new window repeats that search. Child searches follow sibling links
 * instead and include hidden windows.
 */
#include "tests/drivers/process_windows.h"

namespace {

struct WindowSearch {
    DWORD process_id;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner_process = 0;
    GetWindowThreadProcessId(window, &owner_process);
    if (owner_process == search->process_id && IsWindowVisible(window))
        search->found.push_back(window);
    // TRUE keeps the enumeration going, so later matches are collected too.
    return TRUE;
}

constexpr DWORD kPollMs = 50;

}  // namespace

std::vector<HWND> VisibleWindowsOf(DWORD process_id)
{
    WindowSearch search = {process_id, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindowOf(DWORD process_id, HWND except, DWORD timeout_ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        for (HWND window : VisibleWindowsOf(process_id)) {
            if (window != except)
                return window;
        }
        // Tested after the search, so a timeout of 0 still looks once. Unsigned subtraction
        // survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (GetTickCount() - start >= timeout_ms)
            return nullptr;
        Sleep(kPollMs);
    }
}

bool WaitForWindowGone(HWND window, DWORD timeout_ms)
{
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start >= timeout_ms)
            return false;
        Sleep(kPollMs);
    }
    return true;
}

std::vector<HWND> ChildrenOf(HWND window)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

HWND FindDescendant(HWND window, const wchar_t* class_name)
{
    for (HWND child : ChildrenOf(window)) {
        wchar_t name[256] = {};
        GetClassNameW(child, name, 256);
        // Ignores case, as window class names do.
        if (lstrcmpiW(name, class_name) == 0)
            return child;
        // Depth first: a child's whole subtree is searched before its next sibling.
        if (HWND found = FindDescendant(child, class_name))
            return found;
    }
    return nullptr;
}
