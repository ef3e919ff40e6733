/*
 * Checks where a picture is put on the canvas, first along one axis and then on a layout of
 * monitors. PlaceOnAxis draws a random offset while the picture is smaller than the screen and
 * centres it otherwise; PlacePicture chooses a monitor and applies the same rule to x and y inside
 * it. Several tests seed the C generator twice and replay the draws by hand, so the number and
 * order of random calls are part of what is fixed here.
 */
#include "slideshow/placement.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/random_in_range.h"

namespace {

TEST(Placement, SmallerPictureStaysWhollyOnScreenAndReachesBothEdges)
{
    std::srand(5);
    bool at_start = false;
    bool at_end = false;
    for (int i = 0; i < 5000; ++i) {
        // The free space is 1024 - 1000 = 24, and both ends count, which makes 25 possible
        // positions. With 5000 draws, missing either end by chance is practically impossible.
        const int x = PlaceOnAxis(1024, 1000);
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 24);
        at_start |= x == 0;
        at_end |= x == 24;
    }
    EXPECT_TRUE(at_start);
    EXPECT_TRUE(at_end);
}

TEST(Placement, LargerOrEqualPictureIsCentred)
{
    // clang-format off
    struct Case {
        int screen;
        int picture;
        // Each size is halved on its own before subtracting. For 767 and 900 that gives 383 - 450
        // = -67, while halving the difference of -133 would give -66.
        int expected;
    } const cases[] = {
        {1024, 1024, 0},    // exactly the screen's size
        {1024, 1200, -88},  // cropped 88 on each side
        {768, 901, 384 - 450},  // odd size: each half truncated
        {767, 900, 383 - 450},
        {1024, 1025, 512 - 512},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnAxis(c.screen, c.picture), c.expected) << c.screen << " / " << c.picture;
}

TEST(Placement, EmptyPictureLandsInsideTheScreen)
{
    const int x = PlaceOnAxis(100, 0);
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 100);
}

// Two monitors side by side, the second 800 x 600 to the right of a
// 1024 x 768 primary one, their bottoms 168 rows apart on the canvas.
MonitorLayout TwoMonitors()
{
    const ScreenRect screens[] = {{0, 0, 1024, 768}, {1024, 0, 1824, 600}};
    return LayoutOnCanvas(ScreenRect{0, 0, 1824, 768}, screens, 2);
}

TEST(PlacePicture, OneMonitorDrawsExactlyTheNumbersOfASingleScreen)
{
    const MonitorLayout layout = WholeCanvasLayout(1024, 768);
    const int sizes[][2] = {{300, 200}, {1024, 768}, {1200, 100}, {100, 900}, {0, 0}};
    for (const auto& size : sizes) {
        for (unsigned seed = 1; seed < 50; ++seed) {
            std::srand(seed);
            const Placement placement = PlacePicture(layout, size[0], size[1]);
            // Restarting from the same seed makes the single-axis calls see the numbers
            // PlacePicture saw. They have to run x first, then y.
            std::srand(seed);
            const int x = PlaceOnAxis(1024, size[0]);
            const int y = PlaceOnAxis(768, size[1]);
            ASSERT_EQ(placement.x, x) << size[0] << " x " << size[1] << ", seed " << seed;
            ASSERT_EQ(placement.y, y) << size[0] << " x " << size[1] << ", seed " << seed;
            // The next number is the one a single screen would draw next.
            const int after_placement = std::rand();
            // With one monitor no extra number may be spent on choosing it. If one were, the next
            // rand() after PlacePicture would differ from the one after the two axis calls.
            std::srand(seed);
            PlaceOnAxis(1024, size[0]);
            PlaceOnAxis(768, size[1]);
            ASSERT_EQ(after_placement, std::rand());
            EXPECT_EQ(placement.monitor.width, 1024);
            EXPECT_EQ(placement.monitor.height, 768);
        }
    }
}

TEST(PlacePicture, SmallerPicturesLandWhollyOnOneMonitorAndReachEach)
{
    const MonitorLayout layout = TwoMonitors();
    std::srand(9);
    // Even odds give about 2000 pictures on each monitor with a standard deviation near 32, so the
    // bound of 1800 leaves wide room for chance.
    int on_monitor[2] = {};
    for (int i = 0; i < 4000; ++i) {
        const Placement placement = PlacePicture(layout, 300, 200);
        // The picture lies wholly on one monitor, so its left edge alone tells which: the second
        // one starts at x = 1024.
        const int index = placement.x < 1024 ? 0 : 1;
        const CanvasArea& monitor = layout.monitors[index];
        ASSERT_EQ(placement.monitor.x, monitor.x);
        ASSERT_EQ(placement.monitor.y, monitor.y);
        ASSERT_GE(placement.x, monitor.x);
        ASSERT_LE(placement.x + 300, monitor.x + monitor.width);
        ASSERT_GE(placement.y, monitor.y);
        ASSERT_LE(placement.y + 200, monitor.y + monitor.height);
        ++on_monitor[index];
    }
    // Chosen with equal odds.
    EXPECT_GT(on_monitor[0], 1800);
    EXPECT_GT(on_monitor[1], 1800);
}

TEST(PlacePicture, TheMonitorIsDrawnFirstThenTheAxes)
{
    const MonitorLayout layout = TwoMonitors();
    for (unsigned seed = 1; seed < 200; ++seed) {
        std::srand(seed);
        const Placement placement = PlacePicture(layout, 300, 200);
        std::srand(seed);
        // Both bounds of RandomInRange are included. The draws stand in separate statements to fix
        // their order, and the x and y ranges depend on the monitor drawn first: 0 to 724 and 0 to
        // 568 on the large one, 0 to 500 and 0 to 400 on the small one.
        const CanvasArea& monitor = layout.monitors[RandomInRange(0, 1)];
        const int x = monitor.x + RandomInRange(0, monitor.width - 300);
        const int y = monitor.y + RandomInRange(0, monitor.height - 200);
        ASSERT_EQ(placement.x, x) << "seed " << seed;
        ASSERT_EQ(placement.y, y) << "seed " << seed;
    }
}

TEST(PlacePicture, LargerPicturesAreCentredOnTheirMonitorAndCutToIt)
{
    const MonitorLayout layout = TwoMonitors();
    std::srand(3);
    bool seen[2] = {};
    for (int i = 0; i < 200; ++i) {
        // Wider and taller than the small monitor, wider than the large one.
        const Placement placement = PlacePicture(layout, 1100, 700);
        // The picture's own x can't identify the monitor here: centred on the second one it starts
        // at 1024 + 400 - 550 = 874, which is left of that monitor's edge.
        const int index = placement.monitor.x == 0 ? 0 : 1;
        seen[index] = true;
        if (index == 0) {
            EXPECT_EQ(placement.x, 512 - 550);
            // Each axis is decided separately. On the large monitor the width overflows and is
            // centred at -38, while the height leaves 768 - 700 = 68 rows free and stays random.
            EXPECT_GE(placement.y, 0);
            EXPECT_LE(placement.y, 68);
        } else {
            EXPECT_EQ(placement.x, 1024 + 400 - 550);
            EXPECT_EQ(placement.y, 168 + 300 - 350);
            EXPECT_EQ(placement.monitor.width, 800);
            EXPECT_EQ(placement.monitor.height, 600);
        }
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
}

}  // namespace
