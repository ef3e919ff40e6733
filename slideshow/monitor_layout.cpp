/*
 * Builds the layouts that tie a canvas to its monitors, and compares two of them. LayoutOnCanvas
 * starts from the one-monitor layout, replaces its list with the monitors' cut rectangles and
 * falls back to the whole canvas, so a layout made here has at least one monitor.
 */
#include "slideshow/monitor_layout.h"

#include <algorithm>

MonitorLayout WholeCanvasLayout(int width, int height)
{
    MonitorLayout layout = {};
    layout.width = width;
    layout.height = height;
    layout.count = 1;
    layout.monitors[0] = CanvasArea{0, 0, width, height};
    return layout;
}

MonitorLayout LayoutOnCanvas(const ScreenRect& virtual_screen, const ScreenRect* monitors, int count)
{
    MonitorLayout layout =
        WholeCanvasLayout(virtual_screen.right - virtual_screen.left, virtual_screen.bottom - virtual_screen.top);
    layout.left = virtual_screen.left;
    layout.top = virtual_screen.top;
    layout.count = 0;
    for (int i = 0; i < count && layout.count < kMaxMonitors; ++i) {
        // In a virtual screen from (-1280, 0) to (1920, 1080), a monitor from (-1280, 0) to (0,
        // 1024) becomes x 0, y 1080 - 1024 = 56, size 1280 x 1024.
        const int left = std::max(monitors[i].left, virtual_screen.left);
        const int right = std::min(monitors[i].right, virtual_screen.right);
        const int top = std::max(monitors[i].top, virtual_screen.top);
        const int bottom = std::min(monitors[i].bottom, virtual_screen.bottom);
        // A skipped rectangle takes no entry, so the list has no gaps.
        if (right <= left || bottom <= top)
            continue;
        // The canvas counts its rows from the bottom of the virtual screen.
        layout.monitors[layout.count++] =
            CanvasArea{left - virtual_screen.left, virtual_screen.bottom - bottom, right - left, bottom - top};
    }
    if (layout.count == 0) {
        layout.count = 1;
        layout.monitors[0] = CanvasArea{0, 0, layout.width, layout.height};
    }
    return layout;
}

int SameLayout(const MonitorLayout& a, const MonitorLayout& b)
{
    if (a.left != b.left || a.top != b.top || a.width != b.width || a.height != b.height || a.count != b.count)
        return 0;
    // The counts are equal by now; entries past them are not compared.
    for (int i = 0; i < a.count; ++i) {
        const CanvasArea& p = a.monitors[i];
        const CanvasArea& q = b.monitors[i];
        if (p.x != q.x || p.y != q.y || p.width != q.width || p.height != q.height)
            return 0;
    }
    return 1;
}
