#ifndef MOSSFERN_SLIDESHOW_MONITOR_LAYOUT_H
#define MOSSFERN_SLIDESHOW_MONITOR_LAYOUT_H

#include "imaging/canvas_area.h"

// A rectangle in screen coordinates: y grows downwards and (0, 0) is the
// primary monitor's top-left corner, so a monitor left of or above the
// primary one has negative coordinates. right and bottom lie just outside.
struct ScreenRect {
    int left;
    int top;
    int right;
    int bottom;
};

// More monitors than this are left black. A canvas across that many screens
// would not fit a 32-bit process anyway.
constexpr int kMaxMonitors = 32;

// The collage's canvas and the monitors that show it. The canvas covers the
// whole virtual screen (width x height); each monitor shows one area of it.
// Parts of the canvas that no monitor shows stay black. (left, top) is the
// virtual screen's top-left corner in screen coordinates, where the
// full-screen window stands; (0, 0) for a layout that is no screen's.
struct MonitorLayout {
    int width;
    int height;
    int count;
    CanvasArea monitors[kMaxMonitors];
    int left;
    int top;
};

// One monitor showing the whole of a width x height canvas: the preview
// pane's and the test window's layout, and any screen whose monitors cannot
// be listed.
MonitorLayout WholeCanvasLayout(int width, int height);

// The layout of a canvas covering `virtual_screen`, with the `count`
// monitors' rectangles turned into canvas areas (rows from the bottom).
// Each rectangle is first cut to the virtual screen; one that is then empty
// is left out, and so is every one past kMaxMonitors. When none is left the
// whole canvas is one monitor.
MonitorLayout LayoutOnCanvas(const ScreenRect& virtual_screen, const ScreenRect* monitors, int count);

// 1 when the two layouts have the same origin, size and monitors in the same
// order, else 0.
int SameLayout(const MonitorLayout& a, const MonitorLayout& b);

#endif
