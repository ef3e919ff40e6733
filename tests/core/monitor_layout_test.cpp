/*
 * Checks the conversion of monitor rectangles in desktop coordinates into areas on one canvas that
 * spans the virtual screen. Screen rectangles hold left, top, right and bottom edges with y
 * growing downwards, while canvas areas hold a corner and a size with y counted up from the
 * bottom. The tables pair both forms, and a shared helper compares the resulting areas in order. A
 * layout ends up with at least one area in these cases, even when no monitor is usable.
 */
#include "slideshow/monitor_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Area {
    int x, y, width, height;
};

void ExpectAreas(const MonitorLayout& layout, const std::vector<Area>& expected)
{
    // The count has to match before the loop, which indexes the expected list by the layout's
    // count. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(layout.count, static_cast<int>(expected.size()));
    for (int i = 0; i < layout.count; ++i) {
        SCOPED_TRACE(testing::Message() << "monitor " << i);
        EXPECT_EQ(layout.monitors[i].x, expected[i].x);
        EXPECT_EQ(layout.monitors[i].y, expected[i].y);
        EXPECT_EQ(layout.monitors[i].width, expected[i].width);
        EXPECT_EQ(layout.monitors[i].height, expected[i].height);
    }
}

TEST(MonitorLayout, SideBySideMonitorsBecomeAreasCountedFromTheBottom)
{
    struct Case {
        const char* name;
        // Canvas x is the monitor's left edge minus the virtual screen's left edge, and y is the
        // virtual bottom minus the monitor's bottom. A monitor at {-800, 0, 0, 600} in {-800, 0,
        // 1024, 768} therefore lands at x = 0, y = 768 - 600 = 168.
        ScreenRect virtual_screen;
        std::vector<ScreenRect> monitors;
        int width, height;
        // Areas follow the order of the monitors passed in, not their position: the primary stays
        // first even when another monitor lies to its left.
        std::vector<Area> areas;
    };
    // clang-format off
    const Case cases[] = {
        {"one monitor", {0, 0, 1024, 768}, {{0, 0, 1024, 768}}, 1024, 768, {{0, 0, 1024, 768}}},
        // The smaller monitor's bottom edge is 168 rows above the canvas's.
        {"second right of the primary", {0, 0, 1824, 768}, {{0, 0, 1024, 768}, {1024, 0, 1824, 600}}, 1824, 768,
         {{0, 0, 1024, 768}, {1024, 168, 800, 600}}},
        {"second left of the primary", {-800, 0, 1024, 768}, {{0, 0, 1024, 768}, {-800, 0, 0, 600}}, 1824, 768,
         {{800, 0, 1024, 768}, {0, 168, 800, 600}}},
        {"second above the primary", {0, -600, 1024, 768}, {{0, 0, 1024, 768}, {0, -600, 800, 0}}, 1024, 1368,
         {{0, 0, 1024, 768}, {0, 768, 800, 600}}},
        {"two full-HD monitors", {0, 0, 3840, 1080}, {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, 3840, 1080,
         {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}},
        {"a monitor reaching past the virtual screen is cut to it", {0, 0, 1024, 768}, {{-10, 0, 1024, 800}},
         1024, 768, {{0, 0, 1024, 768}}},
        {"an empty monitor is left out", {0, 0, 1824, 768}, {{0, 0, 1024, 768}, {1024, 0, 1024, 600}}, 1824, 768,
         {{0, 0, 1024, 768}}},
        {"no monitor at all: the whole canvas", {-800, 0, 1024, 768}, {}, 1824, 768, {{0, 0, 1824, 768}}},
        {"only monitors outside the virtual screen", {0, 0, 640, 480}, {{640, 0, 1280, 480}}, 640, 480,
         {{0, 0, 640, 480}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MonitorLayout layout =
            LayoutOnCanvas(c.virtual_screen, c.monitors.data(), static_cast<int>(c.monitors.size()));
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        ExpectAreas(layout, c.areas);
    }
}

TEST(MonitorLayout, MonitorsPastTheLimitAreLeftOut)
{
    std::vector<ScreenRect> monitors;
    for (int i = 0; i < kMaxMonitors + 5; ++i)
        monitors.push_back(ScreenRect{i * 10, 0, i * 10 + 10, 10});
    // The virtual screen is wide enough for all the monitors, so only the limit can drop the last
    // five. The ones kept are the first in the list, which the x of the last area confirms.
    const MonitorLayout layout =
        LayoutOnCanvas(ScreenRect{0, 0, 10 * (kMaxMonitors + 5), 10}, monitors.data(), kMaxMonitors + 5);
    ASSERT_EQ(layout.count, kMaxMonitors);
    EXPECT_EQ(layout.monitors[kMaxMonitors - 1].x, (kMaxMonitors - 1) * 10);
}

TEST(MonitorLayout, WholeCanvasIsOneMonitor)
{
    const MonitorLayout layout = WholeCanvasLayout(1366, 768);
    EXPECT_EQ(layout.width, 1366);
    EXPECT_EQ(layout.height, 768);
    ExpectAreas(layout, {{0, 0, 1366, 768}});
}

}  // namespace
