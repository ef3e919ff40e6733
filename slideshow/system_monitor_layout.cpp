#include "slideshow/system_monitor_layout.h"

#include <windows.h>

#include <algorithm>

namespace {

struct MonitorList {
    ScreenRect rects[kMaxMonitors];
    int count;
    // The virtual screen: the rectangle around every monitor, those past
    // kMaxMonitors included.
    ScreenRect bounds;
    int seen;
};

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM context)
{
    MonitorList* const list = reinterpret_cast<MonitorList*>(context);
    const ScreenRect monitor{rect->left, rect->top, rect->right, rect->bottom};
    if (list->seen++ == 0) {
        list->bounds = monitor;
    } else {
        list->bounds.left = std::min(list->bounds.left, monitor.left);
        list->bounds.top = std::min(list->bounds.top, monitor.top);
        list->bounds.right = std::max(list->bounds.right, monitor.right);
        list->bounds.bottom = std::max(list->bounds.bottom, monitor.bottom);
    }
    if (list->count < kMaxMonitors)
        list->rects[list->count++] = monitor;
    return TRUE;
}

}  // namespace

// The virtual screen is taken from the monitors themselves: under Wine each
// GetSystemMetrics call of the virtual screen was seen to cost 150 us, as
// much as the whole enumeration, and the saver asks twice a second.
MonitorLayout SystemMonitorLayout()
{
    MonitorList list = {};
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
    if (list.seen == 0) {
        const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        list.bounds = ScreenRect{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                 top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    }
    return LayoutOnCanvas(list.bounds, list.rects, list.count);
}
