#ifndef MOSSFERN_SLIDESHOW_KEEP_COLLAGE_H
#define MOSSFERN_SLIDESHOW_KEEP_COLLAGE_H

#include "imaging/image32.h"
#include "slideshow/monitor_layout.h"

// Fills `canvas`, a canvas of `layout`, from `old_canvas`, a canvas of
// `old_layout`, when the screens change. The collage stays where it lies on
// the virtual screen, not where a monitor went: a pixel of the new canvas
// keeps the old canvas's pixel at the same screen coordinates when a monitor
// of the old layout showed that point and a monitor of the new one shows it;
// every other pixel is opaque black (0xFF000000). So a monitor that moved
// shows, of what it showed before, only the part it still covers, and a
// part of the canvas that no monitor shows is black. An old canvas without
// pixels keeps nothing; `canvas` must be as large as `layout` says.
void KeepCollage(const Image32& old_canvas, const MonitorLayout& old_layout, Image32& canvas,
                 const MonitorLayout& layout);

#endif
