#ifndef MOSSFERN_SLIDESHOW_PICTURE_FIT_H
#define MOSSFERN_SLIDESHOW_PICTURE_FIT_H

#include "slideshow/monitor_layout.h"

// The size a picture is stored at when the user lets large pictures shrink.
struct PictureFit {
    int shrink;  // 1 when the picture is to be made smaller, else 0
    int width;
    int height;
};

// The monitor of the layout with the fewest pixels (the first of equals): the
// one on which a shrunk picture must fit, wherever it is placed.
CanvasArea SmallestMonitor(const MonitorLayout& layout);

// Whether a width x height picture is to be shrunk, and to what size, for a
// share of `percent` of the smallest monitor. With percent from 1 to 100 the
// limit is that share of the monitor's width and of its height, rounded down
// and at least 1 pixel; a picture wider or taller than the limit is made as
// large as fits within it with its aspect kept (each side rounded to the
// nearest pixel, at least 1). Any other percent, a picture within the limit,
// or a size of 0 or less leaves the picture as it is: never enlarged.
PictureFit FitPicture(const MonitorLayout& layout, int percent, int width, int height);

#endif
