/*
 * Looks up another program's windows from outside, by process id for top-level windows and by
 * walking the window tree below a given handle. Each top-level lookup takes a fresh process
 * snapshot and then filters the system's window enumeration by the ids found. The waits poll, so a
 * window or child process that appears between two rounds is picked up by the next.
 */
#include "tests/drivers/process_windows.h"

#include "common/win32_handles.h"

#include <tlhelp32.h>

#include <algorithm>

namespace {

struct WindowSearch {
    std::vector<DWORD> process_ids;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner_process = 0;
    GetWindowThreadProcessId(window, &owner_process);
    const std::vector<DWORD>& ids = search->process_ids;
    if (std::find(ids.begin(), ids.end(), owner_process) != ids.end() && IsWindowVisible(window))
        search->found.push_back(window);
    // TRUE keeps the enumeration going; FALSE would end it at this window.
    return TRUE;
}

// The process and the processes it started: the saver's plug-ins show
// their own dialogs from its decoding host.
std::vector<DWORD> ProcessAndChildren(DWORD process_id)
{
    // The process itself comes first, so a failed snapshot still leaves its own windows findable.
    std::vector<DWORD> ids = {process_id};
    const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (taken == INVALID_HANDLE_VALUE)
        return ids;
    const KernelHandle snapshot(taken);
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        // Matches direct children only, not their children.
        if (entry.th32ParentProcessID == process_id)
            ids.push_back(entry.th32ProcessID);
    }
    return ids;
}

constexpr DWORD kPollMs = 50;

}  // namespace

std::vector<HWND> VisibleWindowsOf(DWORD process_id)
{
    WindowSearch search = {ProcessAndChildren(process_id), {}};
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
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32
        // ms. Checked after the search, so a timeout of 0 still looks once.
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

// Depth first: a child's whole subtree is searched before its next sibling. Class names compare
// without regard to case, and `window` itself is not tested.
HWND FindDescendant(HWND window, const wchar_t* class_name)
{
    for (HWND child : ChildrenOf(window)) {
        wchar_t name[256] = {};
        GetClassNameW(child, name, 256);
        if (lstrcmpiW(name, class_name) == 0)
            return child;
        if (HWND found = FindDescendant(child, class_name))
            return found;
    }
    return nullptr;
}
