#ifndef MOSSFERN_TESTS_DRIVERS_PROCESS_WINDOWS_H
#define MOSSFERN_TESTS_DRIVERS_PROCESS_WINDOWS_H

// Finding the windows that a started program shows.

#include <windows.h>

#include <vector>

// The visible top-level windows of a process and of the processes it
// started (a plug-in's dialog shows from the saver's decoding host), in Z
// order.
std::vector<HWND> VisibleWindowsOf(DWORD process_id);

// Waits up to `timeout_ms` for a visible top-level window of the process
// (or of one it started) that is not `except`; none when none came.
HWND WaitForWindowOf(DWORD process_id, HWND except, DWORD timeout_ms);

// Waits up to `timeout_ms` until `window` is gone or hidden.
bool WaitForWindowGone(HWND window, DWORD timeout_ms);

// The child windows of a window, in Z order (which for a dialog is the
// template's order).
std::vector<HWND> ChildrenOf(HWND window);

// The first child window of the given class, searched in the whole subtree.
HWND FindDescendant(HWND window, const wchar_t* class_name);

#endif
