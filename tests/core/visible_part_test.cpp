/*
 * Compares VisiblePart with a slow pixel-by-pixel search over the offsets that PlaceOnAxis gives.
 * Layout encloses the screens in one rectangle and has LayoutOnCanvas turn them into monitors. The
 * test then checks columns and rows separately through ShownByPlacement, for each pairing of
 * picture width and height.
 */
#include "slideshow/visible_part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "slideshow/placement.h"

namespace {

// The columns (or rows) of a `picture`-long picture that the placement puts
// on some monitor of the given lengths, worked out from PlaceOnAxis itself:
// [first, end). Where the picture is smaller than a monitor its place is
// random, and all of it is shown.
void ShownByPlacement(const int* monitors, int count, int picture, int* first, int* end)
{
    *first = picture;
    *end = 0;
    for (int m = 0; m < count; ++m) {
        if (picture < monitors[m]) {
            *first = 0;
            *end = picture;
            // The whole picture is already the widest span, so no later monitor can add to it.
            return;
        }
        const int offset = PlaceOnAxis(monitors[m], picture);
        for (int c = 0; c < picture; ++c) {
            // An offset of -100 on a monitor 1024 long shows columns 100 to 1123, which gives
            // [100, 1124).
            if (c + offset >= 0 && c + offset < monitors[m]) {
                *first = std::min(*first, c);
                *end = std::max(*end, c + 1);
            }
        }
    }
}

MonitorLayout Layout(const ScreenRect* screens, int count)
{
    // Starting from the first screen needs a count of at least 1. For `odd` below, the union runs
    // from -801 to 1023 across and from 0 to 1201 down.
    ScreenRect all = screens[0];
    for (int i = 1; i < count; ++i) {
        all.left = std::min(all.left, screens[i].left);
        all.top = std::min(all.top, screens[i].top);
        all.right = std::max(all.right, screens[i].right);
        all.bottom = std::max(all.bottom, screens[i].bottom);
    }
    return LayoutOnCanvas(all, screens, count);
}

TEST(VisiblePart, IsWhatThePlacementShowsOnAnyMonitor)
{
    const ScreenRect one[] = {{0, 0, 1024, 768}};
    const ScreenRect two[] = {{0, 0, 1024, 768}, {1024, 0, 1824, 600}};
    const ScreenRect odd[] = {{0, 0, 1023, 767}, {-801, 0, 0, 1201}};
    struct Case {
        const ScreenRect* screens;
        int count;
    } const layouts[] = {{one, 1}, {two, 2}, {odd, 2}};
    // Many sizes equal a monitor's length or miss it by one, because the rule changes from random
    // place to fixed offset where the two are equal.
    const int sizes[] = {1, 600, 767, 768, 769, 800, 1023, 1024, 1025, 1201, 1202, 4001, 20000, 65535};
    for (const Case& layout_case : layouts) {
        const MonitorLayout layout = Layout(layout_case.screens, layout_case.count);
        int widths[kMaxMonitors];
        int heights[kMaxMonitors];
        for (int m = 0; m < layout.count; ++m) {
            widths[m] = layout.monitors[m].width;
            heights[m] = layout.monitors[m].height;
        }
        for (const int width : sizes) {
            for (const int height : sizes) {
                const CanvasArea part = VisiblePart(layout, width, height);
                int first = 0;
                int end = 0;
                ShownByPlacement(widths, layout.count, width, &first, &end);
                EXPECT_EQ(part.x, first) << width << " x " << height;
                EXPECT_EQ(part.width, end - first) << width << " x " << height;
                // The results of the columns can't leak into the rows, as ShownByPlacement resets
                // both ends first.
                ShownByPlacement(heights, layout.count, height, &first, &end);
                EXPECT_EQ(part.y, first) << width << " x " << height;
                EXPECT_EQ(part.height, end - first) << width << " x " << height;
            }
        }
    }
}

}  // namespace
