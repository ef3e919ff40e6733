/*
 * Builds the layout from what Windows reports: the virtual screen becomes the canvas, and a
 * callback gathers the monitors' rectangles that LayoutOnCanvas places on it.
 */
#include "slideshow/system_monitor_layout.h"

#include <windows.h>

namespace {

struct MonitorList {
    ScreenRect rects[kMaxMonitors];
    int count;
};

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM context)
{
    MonitorList* const list = reinterpret_cast<MonitorList*>(context);
    list->rects[list->count++] = ScreenRect{rect->left, rect->top, rect->right, rect->bottom};
    // FALSE ends the enumeration once the array is full, so the next call can't write past it.
    return list->count < kMaxMonitors ? TRUE : FALSE;
}

}  // namespace

MonitorLayout SystemMonitorLayout()
{
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The origin may be negative: left -1920 with width 3840 gives right 1920.
    const ScreenRect virtual_screen{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                    top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    MonitorList list = {};
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
    return LayoutOnCanvas(virtual_screen, list.rects, list.count);
}
