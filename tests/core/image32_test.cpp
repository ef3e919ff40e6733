/*
 * Exercises the way an Image32 keeps its width, height and pixel block in step as it is created,
 * resized, refused and released, and then the clipping of its rectangle fill. Create answers 1 or
 * 0, and the tests read the public fields afterwards, because a null block can go with three
 * different states: released, created with a non-positive size, or refused. The fill tests depend
 * on row y starting at pixel y * width.
 */
#include "imaging/image32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

TEST(Image32, LifeCycle)
{
    Image32 image;
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.pixels, nullptr);

    ASSERT_EQ(image.Create(3, 2), 1);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    ASSERT_NE(image.pixels, nullptr);
    image.pixels[5] = 1;  // the last pixel of the block is there

    image.Release();
    EXPECT_EQ(image.pixels, nullptr);
    // Release gives up the block but keeps the size, so a non-zero width is no proof that there
    // are pixels. A refused Create sets the size to 0 as well.
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);

    Image32 sized(4, 5);
    EXPECT_EQ(sized.width, 4);
    EXPECT_EQ(sized.height, 5);
    ASSERT_NE(sized.pixels, nullptr);
    sized.pixels[19] = 1;
    ASSERT_EQ(sized.Create(1, 1), 1);  // a sized image takes a new block
    sized.pixels[0] = 1;
}

TEST(Image32, EveryNewSizeGetsABlockOfItsOwnPixelCount)
{
    // The sanitizers see a write past a block kept when it is too small.
    const int sizes[][2] = {{4, 5}, {5, 4}, {20, 1}, {5, 5}, {3, 3}, {1, 25}, {25, 2}};
    // One image goes through all the sizes, so each Create meets the previous block. The first
    // three all need 20 pixels in different shapes, and 3 x 3 followed by 1 x 25 grows from 9
    // pixels to 25.
    Image32 image;
    for (const auto& size : sizes) {
        ASSERT_EQ(image.Create(size[0], size[1]), 1);
        image.FillRect(0xff000000u, 0, 0, size[0], size[1]);
        EXPECT_EQ(image.pixels[size[0] * size[1] - 1], 0xff000000u);
    }
}

TEST(Image32, NonPositiveSizesHaveNoBlock)
{
    // The product alone can't tell these sizes apart from real ones: -1 * -1 is 1. Create still
    // reports success and stores the size as given.
    const int sizes[][2] = {{0, 0}, {0, 10}, {10, 0}, {5, -50}, {-1, -1}};
    for (const auto& size : sizes) {
        Image32 image(2, 2);
        EXPECT_EQ(image.Create(size[0], size[1]), 1);
        EXPECT_EQ(image.width, size[0]);
        EXPECT_EQ(image.height, size[1]);
        EXPECT_EQ(image.pixels, nullptr);
    }
}

TEST(Image32, BlocksTooLargeAreRefusedAndLeaveTheImageEmpty)
{
    // 2^31 bytes and more: beyond any block a 32-bit process can have.
    const int sizes[][2] = {{65536, 65536}, {INT_MAX, INT_MAX}, {INT_MAX, 2}, {1 << 15, 1 << 14}};
    // The pixel counts overflow in different ways: 65536 * 65536 is 2^32, which wraps to 0 in 32
    // bits, while 2^15 * 2^14 is only 2^29 pixels and reaches 2^31 once multiplied by 4 bytes.
    for (const auto& size : sizes) {
        Image32 image(2, 2);
        EXPECT_EQ(image.Create(size[0], size[1]), 0);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_EQ(image.pixels, nullptr);
    }
}

struct FillCase {
    const char* name;
    int x, y, width, height;
    // The filled rectangle expected, as first column, first row, size.
    int left, top, fill_width, fill_height;
};

TEST(Image32, FillRectClipsToTheImage)
{
    // A fill at x = -10 with width 30 ends at column 20, so 20 columns remain. INT_MIN + INT_MAX
    // is -1, which leaves that rectangle wholly outside, whereas INT_MAX - 5 plus INT_MAX doesn't
    // fit in an int at all.
    const FillCase cases[] = {
        {"whole image", 0, 0, 100, 100, 0, 0, 100, 100},
        {"negative x", -10, 0, 30, 100, 0, 0, 20, 100},
        {"negative y", 5, -3, 10, 10, 5, 0, 10, 7},
        {"past the right and top", 90, 95, 30, 30, 90, 95, 10, 5},
        {"larger on all sides", -5, -5, 200, 200, 0, 0, 100, 100},
        {"one pixel", 99, 99, 1, 1, 99, 99, 1, 1},
        {"width 0", 10, 10, 0, 10, 0, 0, 0, 0},
        {"negative height", 10, 10, 5, -5, 0, 0, 0, 0},
        {"left of the image", -30, 0, 30, 10, 0, 0, 0, 0},
        {"right of the image", 100, 0, 5, 5, 0, 0, 0, 0},
        {"above the image", 0, 100, 5, 5, 0, 0, 0, 0},
        {"below the image", 0, -5, 5, 5, 0, 0, 0, 0},
        {"edges past the 32-bit range", INT_MAX - 5, 10, INT_MAX, 1, 0, 0, 0, 0},
        {"huge rectangle from far left", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0},
        {"huge rectangle covering", -1000, -1000, INT_MAX, INT_MAX, 0, 0, 100, 100},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image32 image(100, 100);
        // Clearing first gives every pixel outside the expected rectangle a known value to compare
        // with.
        image.FillRect(0, 0, 0, 100, 100);
        image.FillRect(0xff000000u, c.x, c.y, c.width, c.height);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const bool inside = x >= c.left && x < c.left + c.fill_width && y >= c.top && y < c.top + c.fill_height;
                ASSERT_EQ(image.pixels[y * 100 + x], inside ? 0xff000000u : 0u) << x << "," << y;
            }
        }
    }
}

}  // namespace
