/*
 * Checks how the picture of an old canvas is carried to a new one when the monitors change, and
 * when two monitor layouts count as the same. Each old pixel gets a colour that encodes its screen
 * point, so after KeepCollage the new canvas can be checked pixel by pixel: a point on a monitor
 * in both layouts keeps its colour, everything else is black. Layout and At hold the shared
 * geometry: screen coordinates that may be negative, mapped to a canvas whose rows run bottom-up.
 */
#include "slideshow/keep_collage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/image32.h"
#include "slideshow/monitor_layout.h"

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
// What the old canvas holds where no monitor showed it: never kept.
constexpr std::uint32_t kUnshown = 0xFF00FF00u;

// The colour the old canvas holds at screen point (x, y): it names the point.
std::uint32_t PointColour(int x, int y)
{
    // The offset of 64 keeps both parts positive for the small negative coordinates used here and
    // keeps (0, 0) from being black: (-6, 0) gives 0xFF003A40.
    return 0xFF000000u | static_cast<std::uint32_t>((x + 64) << 8 | (y + 64));
}

// The canvas is the smallest rectangle around all monitors; the list must not be empty, since the
// first entry seeds the bounds. {0, 0, 8, 6} with {-6, 0, 0, 4} gives {-6, 0, 8, 6}.
MonitorLayout Layout(const std::vector<ScreenRect>& monitors)
{
    ScreenRect bounds = monitors[0];
    for (const ScreenRect& m : monitors) {
        bounds.left = std::min(bounds.left, m.left);
        bounds.top = std::min(bounds.top, m.top);
        bounds.right = std::max(bounds.right, m.right);
        bounds.bottom = std::max(bounds.bottom, m.bottom);
    }
    return LayoutOnCanvas(bounds, monitors.data(), static_cast<int>(monitors.size()));
}

int OnAny(const std::vector<ScreenRect>& monitors, int x, int y)
{
    for (const ScreenRect& m : monitors) {
        // Right and bottom edges are exclusive, so x = 8 belongs to the second monitor and not
        // also to the primary.
        if (x >= m.left && x < m.right && y >= m.top && y < m.bottom)
            return 1;
    }
    return 0;
}

// The canvas pixel at screen point (x, y), rows counted from the bottom.
std::uint32_t& At(Image32& canvas, const MonitorLayout& layout, int x, int y)
{
    // The canvas must be as wide as the layout. With left -6, top 0 and a 14 x 6 canvas, point
    // (-6, 0) is pixel 5 * 14 + 0 = 70.
    return canvas.pixels[(layout.top + layout.height - 1 - y) * canvas.width + (x - layout.left)];
}

TEST(KeepCollage, KeepsWhatBothLayoutsShowAtTheSameScreenPoint)
{
    struct Case {
        const char* name;
        std::vector<ScreenRect> before;
        std::vector<ScreenRect> after;
        int kept;
    };
    const ScreenRect primary{0, 0, 8, 6};
    const ScreenRect right{8, 0, 14, 4};
    const ScreenRect left{-6, 0, 0, 4};
    // clang-format off
    const Case cases[] = {
        {"the primary grows", {primary}, {{0, 0, 10, 8}}, 8 * 6},
        {"the primary shrinks", {{0, 0, 10, 8}}, {primary}, 8 * 6},
        {"a monitor left of the primary: the origin goes negative", {primary}, {primary, left}, 8 * 6},
        {"the origin comes back from negative", {primary, left}, {primary}, 8 * 6},
        {"the second monitor removed", {primary, right}, {primary}, 8 * 6},
        {"the second monitor added", {primary}, {primary, right}, 8 * 6},
        {"the second monitor moved from right to left keeps nothing of its own", {primary, right}, {primary, left},
         8 * 6},
        // The grown primary covers the old second monitor's first 2 columns;
        // the second, pushed right by 2, still covers 4 of its old columns.
        {"the primary grows and pushes the second monitor", {primary, right}, {{0, 0, 10, 8}, {10, 0, 16, 4}},
         8 * 6 + 2 * 4 + 4 * 4},
        {"nothing changes", {primary, right}, {primary, right}, 8 * 6 + 6 * 4},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MonitorLayout before = Layout(c.before);
        const MonitorLayout after = Layout(c.after);
        Image32 old_canvas(before.width, before.height);
        for (int y = before.top; y < before.top + before.height; ++y) {
            for (int x = before.left; x < before.left + before.width; ++x)
                At(old_canvas, before, x, y) = OnAny(c.before, x, y) ? PointColour(x, y) : kUnshown;
        }
        Image32 canvas(after.width, after.height);
        // A filler that is neither black nor a point colour exposes any pixel KeepCollage leaves
        // unwritten.
        canvas.FillRect(0x12345678u, 0, 0, canvas.width, canvas.height);

        KeepCollage(old_canvas, before, canvas, after);

        int kept = 0;
        for (int y = after.top; y < after.top + after.height; ++y) {
            for (int x = after.left; x < after.left + after.width; ++x) {
                const int keeps = OnAny(c.before, x, y) && OnAny(c.after, x, y);
                const std::uint32_t pixel = At(canvas, after, x, y);
                ASSERT_EQ(pixel, keeps ? PointColour(x, y) : kBlack) << "at " << x << ", " << y;
                kept += keeps;
            }
        }
        // The hand-worked total is independent of OnAny, which the pixel check relies on for its
        // expectation.
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(KeepCollage, AnOldCanvasWithoutPixelsLeavesAllBlack)
{
    const ScreenRect monitors[] = {{0, 0, 8, 6}};
    const MonitorLayout layout = LayoutOnCanvas(monitors[0], monitors, 1);
    const Image32 none;
    Image32 canvas(8, 6);
    canvas.FillRect(0x12345678u, 0, 0, 8, 6);
    // Passing the same layout twice leaves the missing old pixels as the only reason for black.
    KeepCollage(none, layout, canvas, layout);
    for (int i = 0; i < 8 * 6; ++i)
        ASSERT_EQ(canvas.pixels[i], kBlack) << i;
}

TEST(MonitorLayout, SameLayoutComparesOriginSizeAndMonitors)
{
    const ScreenRect two[] = {{0, 0, 8, 6}, {8, 0, 14, 4}};
    const ScreenRect swapped[] = {{8, 0, 14, 4}, {0, 0, 8, 6}};
    const ScreenRect moved[] = {{0, 0, 8, 6}, {-6, 0, 0, 4}};
    const MonitorLayout layout = LayoutOnCanvas({0, 0, 14, 6}, two, 2);
    EXPECT_EQ(SameLayout(layout, LayoutOnCanvas({0, 0, 14, 6}, two, 2)), 1);
    // The order of the monitors counts, even with equal bounds.
    EXPECT_EQ(SameLayout(layout, LayoutOnCanvas({0, 0, 14, 6}, swapped, 2)), 0);
    EXPECT_EQ(SameLayout(layout, LayoutOnCanvas({-6, 0, 8, 6}, moved, 2)), 0);
    EXPECT_EQ(SameLayout(layout, LayoutOnCanvas({0, 0, 14, 6}, two, 1)), 0);
    // The same canvas and areas at another origin are another screen.
    const ScreenRect shifted[] = {{6, 0, 14, 6}, {0, 0, 6, 4}};
    // Each x is 12 less than in the shifted list, so positions relative to the canvas agree and
    // only the origin, 0 against -12, differs.
    const ScreenRect unshifted[] = {{-6, 0, 2, 6}, {-12, 0, -6, 4}};
    EXPECT_EQ(SameLayout(LayoutOnCanvas({0, 0, 14, 6}, shifted, 2), LayoutOnCanvas({-12, 0, 2, 6}, unshifted, 2)), 0);
}

}  // namespace
