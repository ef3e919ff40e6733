#ifndef MOSSFERN_HOST_COMMAND_LINE_H
#define MOSSFERN_HOST_COMMAND_LINE_H

#include <windows.h>

#include "host/run_mode.h"

// The run mode of this process's command line and the window it names: the
// preview's parent or the password dialog's owner, or, after an explicit c
// switch, the window that was in the foreground at start. 0 otherwise.
SaverMode ParseCommandLine(HWND* window);

#endif
