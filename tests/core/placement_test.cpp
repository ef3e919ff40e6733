#include "slideshow/placement.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Placement, SmallerPictureStaysWhollyOnScreenAndReachesBothEdges)
{
    std::srand(5);
    bool at_start = false;
    bool at_end = false;
    for (int i = 0; i < 5000; ++i) {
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
    struct Case {
        int screen;
        int picture;
        int expected;
    } const cases[] = {
        {1024, 1024, 0},    // exactly the screen's size
        {1024, 1200, -88},  // cropped 88 on each side
        {768, 901, 384 - 450},  // odd size: each half truncated
        {767, 900, 383 - 450},
        {1024, 1025, 512 - 512},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnAxis(c.screen, c.picture), c.expected) << c.screen << " / " << c.picture;
}

TEST(Placement, EmptyPictureLandsInsideTheScreen)
{
    const int x = PlaceOnAxis(100, 0);
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 100);
}

}  // namespace
