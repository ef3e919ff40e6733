#include "spi/decode/pixel_walk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The stored picture is 3 x 2, its pixels numbered
//   0 1 2
//   3 4 5
// and each case lists the shown picture row by row.
TEST(OrientationWalk, ShowsEachExifOrientationUpright)
{
    // clang-format off
    struct Case {
        int orientation;
        int width, height;
        std::vector<int> shown;
    } const cases[] = {
        {1, 3, 2, {0, 1, 2, 3, 4, 5}},
        {2, 3, 2, {2, 1, 0, 5, 4, 3}},
        {3, 3, 2, {5, 4, 3, 2, 1, 0}},
        {4, 3, 2, {3, 4, 5, 0, 1, 2}},
        {5, 2, 3, {0, 3, 1, 4, 2, 5}},
        {6, 2, 3, {3, 0, 4, 1, 5, 2}},
        {7, 2, 3, {5, 2, 4, 1, 3, 0}},
        {8, 2, 3, {2, 5, 1, 4, 0, 3}},
        {0, 3, 2, {0, 1, 2, 3, 4, 5}},  // no such orientation: as stored
        {9, 3, 2, {0, 1, 2, 3, 4, 5}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const PixelWalk walk = OrientationWalk(c.orientation, 3, 2);
        ASSERT_EQ(walk.width, c.width) << c.orientation;
        ASSERT_EQ(walk.height, c.height) << c.orientation;
        std::vector<int> shown;
        for (int y = 0; y < walk.height; ++y) {
            for (int x = 0; x < walk.width; ++x)
                shown.push_back(static_cast<int>(walk.origin + x * walk.step_x + y * walk.step_y));
        }
        EXPECT_EQ(shown, c.shown) << "orientation " << c.orientation;
    }
}

}  // namespace
