#ifndef MOSSFERN_TESTS_DRIVERS_OWNER_WINDOW_H
#define MOSSFERN_TESTS_DRIVERS_OWNER_WINDOW_H

// A visible window of the driver's own, in the foreground when the saver
// starts, so a test can tell whether the dialog took the foreground window
// as its owner. It lives on a thread of its own that keeps taking messages:
// a modal dialog disables its owner with a message sent across processes,
// which would hang if nobody here answered it.

#include <windows.h>

// Creates the window and its thread; none on failure.
HWND StartOwnerWindow();

// Brings the window to the foreground; true when it is the foreground window.
bool BringOwnerToFront(HWND owner);

#endif
