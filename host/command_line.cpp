/*
 * Turns the C runtime's arguments into a run mode and a window handle.
 */
#include "host/command_line.h"

#include <cstdlib>

SaverMode ParseCommandLine(HWND* window)
{
    long number = 0;
    const SaverMode mode = ParseSaverArguments(__argc, __argv, &number);
    *window = nullptr;
    // No argument also means Config, but then the window stays null.
    if (mode == SaverMode::Config && __argc >= 2)
        *window = GetForegroundWindow();
    else if (mode == SaverMode::Preview || mode == SaverMode::ChangePassword)
        *window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(number));
    return mode;
}
