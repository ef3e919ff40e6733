#ifndef MOSSFERN_TESTS_DRIVERS_DRIVER_WINDOW_H
#define MOSSFERN_TESTS_DRIVERS_DRIVER_WINDOW_H

#include <windows.h>

enum class DriverWindowKind {
    PreviewParent,  // borderless, for a preview child of another process
    Foreground,  // captioned, takes the activation from whoever had it
};

// Creates the window, prints "window=<handle>" and serves its messages until
// a WM_CLOSE from outside destroys it (returns 0) or `seconds` pass (destroys
// it itself and returns 3), so a forgotten driver never outlives its test.
int RunDriverWindow(DriverWindowKind kind, int width, int height, DWORD seconds);

#endif
