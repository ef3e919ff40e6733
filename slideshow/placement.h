#ifndef MOSSFERN_SLIDESHOW_PLACEMENT_H
#define MOSSFERN_SLIDESHOW_PLACEMENT_H

#include "imaging/canvas_area.h"
#include "slideshow/monitor_layout.h"

// Where a picture lands on the canvas along one axis. Pictures are never
// scaled: one smaller than the screen goes to a random place that keeps it
// wholly on screen, 0 <= position <= screen - picture; one at least as large
// is centred (screen / 2 - picture / 2, both halves truncated) and so cropped
// evenly on both sides. A picture exactly the screen's size lands at 0.
int PlaceOnAxis(int screen_size, int picture_size);

// A picture's place on the canvas: its corner (x, y) and the monitor area it
// is drawn into, outside which nothing of it is drawn.
struct Placement {
    int x;
    int y;
    CanvasArea monitor;
};

// Places a picture on one of the layout's monitors, chosen at random, by the
// axis rule within that monitor's area: so no picture reaches across two
// monitors. The monitor is drawn first, then x, then y; with one monitor no
// number is drawn for it, so the same random numbers place a picture exactly
// where a single screen of that size would.
Placement PlacePicture(const MonitorLayout& layout, int picture_width, int picture_height);

#endif
