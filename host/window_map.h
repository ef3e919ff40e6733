#ifndef MOSSFERN_HOST_WINDOW_MAP_H
#define MOSSFERN_HOST_WINDOW_MAP_H

#include <windows.h>

class ScreenSaver;

// Which saver object a window belongs to. One saver per process and a handful
// of windows, so a short list does; it is only used on the main thread. It
// owns its pairs, not the savers.
class WindowMap {
public:
    static ScreenSaver* Find(HWND window);
    static void Add(HWND window, ScreenSaver* saver);
    static int Remove(HWND window);
    static void Clear();
};

#endif
