#ifndef MOSSFERN_HOST_CHANGE_SAVER_PASSWORD_H
#define MOSSFERN_HOST_CHANGE_SAVER_PASSWORD_H

#include <windows.h>

// Asks the system to change the screen-saver password, owned by `window`.
// Returns the system call's result, or 0 when the call is not available.
int ChangeSaverPassword(HINSTANCE instance, HWND window);

#endif
