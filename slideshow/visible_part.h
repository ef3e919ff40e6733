#ifndef MOSSFERN_SLIDESHOW_VISIBLE_PART_H
#define MOSSFERN_SLIDESHOW_VISIBLE_PART_H

#include "imaging/canvas_area.h"
#include "slideshow/monitor_layout.h"

// The part of a width x height picture, shown unscaled, that can ever reach
// the canvas, in the picture's own pixels (rows from the bottom). Along an
// axis on which the picture is larger than every monitor it is always
// centred and cropped (PlaceOnAxis), and the crop on the largest monitor
// holds the crops on all the smaller ones: that crop is the part. Along any
// other axis the whole picture can be seen.
CanvasArea VisiblePart(const MonitorLayout& layout, int width, int height);

#endif
