#include "slideshow/visible_part.h"

#include <algorithm>

namespace {

struct Span {
    int first;
    int length;
};

// A picture of `picture` pixels on monitors at most `largest` long: centred
// on the largest at largest / 2 - picture / 2, so its columns from
// picture / 2 - largest / 2 are shown there, and a smaller monitor's
// window, from picture / 2 - monitor / 2 for monitor - monitor / 2 more,
// lies inside that one.
Span VisibleSpan(int largest, int picture)
{
    if (picture <= largest)
        return Span{0, picture};
    return Span{picture / 2 - largest / 2, largest};
}

}  // namespace

CanvasArea VisiblePart(const MonitorLayout& layout, int width, int height)
{
    int widest = 0;
    int tallest = 0;
    for (int i = 0; i < layout.count; ++i) {
        widest = std::max(widest, layout.monitors[i].width);
        tallest = std::max(tallest, layout.monitors[i].height);
    }
    const Span columns = VisibleSpan(widest, width);
    const Span rows = VisibleSpan(tallest, height);
    return CanvasArea{columns.first, rows.first, columns.length, rows.length};
}
