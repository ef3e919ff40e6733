/*
 * Checks the size a picture is shrunk to before it is shown: a percentage of the smallest monitor,
 * with the aspect ratio kept. FitPicture takes a layout, the percentage and the picture's size,
 * and answers a shrink flag with the resulting size. When the flag is 0 the size comes back
 * unchanged, also for empty or negative sizes. The layouts are built by hand here, so the results
 * don't depend on the conversion from screen rectangles.
 */
#include "slideshow/picture_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

// Builds a layout in the order given, with the widths added up and the greatest height taken, as
// for monitors side by side. The areas' own x and y are stored without a check.
MonitorLayout Layout(std::initializer_list<CanvasArea> monitors)
{
    MonitorLayout layout = {};
    for (const CanvasArea& monitor : monitors) {
        layout.monitors[layout.count++] = monitor;
        layout.width += monitor.width;
        layout.height = std::max(layout.height, monitor.height);
    }
    return layout;
}

TEST(FitPicture, ShrinksToTheShareOfTheSmallestMonitorWithTheAspectKept)
{
    const MonitorLayout one = Layout({{0, 0, 1024, 768}});
    const MonitorLayout two = Layout({{0, 0, 1024, 768}, {1024, 168, 800, 600}});
    const MonitorLayout small_first = Layout({{0, 0, 800, 600}, {800, 0, 1920, 1080}});
    // clang-format off
    const struct Case {
        const char* what;
        const MonitorLayout& layout;
        // The limit is rounded down, the fitted side to the nearest pixel. At 33 percent of 1024 x
        // 768 the limit is 337 x 253; for 4000 x 3000 the width is the tighter side, and 3000 *
        // 337 / 4000 = 252.75 gives 253. At 1 percent the limit is 10 x 7, the height decides, and
        // 4000 * 7 / 3000 gives 9.
        int percent, width, height;
        PictureFit expected;
    } cases[] = {
        {"4:3 photo at half of 1024 x 768",       one, 50, 4000, 3000, {1, 512, 384}},
        {"the same on two monitors: the smaller", two, 50, 4000, 3000, {1, 400, 300}},
        {"the smaller monitor listed first",      small_first, 50, 4000, 3000, {1, 400, 300}},
        {"a picture within the limit",            two, 100, 640, 480, {0, 640, 480}},
        {"exactly the limit",                     two, 100, 800, 600, {0, 800, 600}},
        {"one pixel wider than the limit",        two, 100, 801, 600, {1, 800, 599}},
        {"taller only: the height decides",       two, 100, 300, 1200, {1, 150, 600}},
        {"wider only: the width decides",         two, 100, 4000, 100, {1, 800, 20}},
        {"a tall strip keeps one pixel",          one, 10, 1, 100000, {1, 1, 76}},
        {"a wide strip keeps one pixel",          one, 10, 100000, 1, {1, 102, 1}},
        {"a limit rounded down",                  one, 33, 4000, 3000, {1, 337, 253}},
        {"rounded to the nearest pixel",          one, 100, 3000, 2001, {1, 1024, 683}},
        {"the smallest share",                    one, 1, 4000, 3000, {1, 9, 7}},
        {"200 megapixels at the whole screen",    one, 100, 16384, 12208, {1, 1024, 763}},
        {"0 is off",                              one, 0, 4000, 3000, {0, 4000, 3000}},
        {"past 100 is off",                       one, 101, 4000, 3000, {0, 4000, 3000}},
        {"negative is off",                       one, -50, 4000, 3000, {0, 4000, 3000}},
        {"never enlarged",                        one, 100, 20, 10, {0, 20, 10}},
        {"an empty picture stays",                one, 50, 0, 0, {0, 0, 0}},
        {"a negative height stays",               one, 50, 4000, -3000, {0, 4000, -3000}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const PictureFit fit = FitPicture(c.layout, c.percent, c.width, c.height);
        EXPECT_EQ(fit.shrink, c.expected.shrink) << c.what;
        EXPECT_EQ(fit.width, c.expected.width) << c.what;
        EXPECT_EQ(fit.height, c.expected.height) << c.what;
    }
}

TEST(SmallestMonitor, IsTheOneWithTheFewestPixels)
{
    // The first two have 2,073,600 pixels each and the last 1,310,720. The second is narrower than
    // the last, so picking by width alone would give the wrong monitor.
    const MonitorLayout layout = Layout({{0, 0, 1920, 1080}, {1920, 0, 1080, 1920}, {3000, 0, 1280, 1024}});
    const CanvasArea smallest = SmallestMonitor(layout);
    EXPECT_EQ(smallest.x, 3000);
    EXPECT_EQ(smallest.width, 1280);
    EXPECT_EQ(smallest.height, 1024);
}

}  // namespace
