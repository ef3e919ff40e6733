/*
 * Checks clearing a 24-bit surface and copying a 32-bit image onto it, both through a table of row
 * offsets. Surface supplies the memory, filled with a marker byte, so a write to padding or
 * outside the requested area shows up as a changed marker. The surface keeps its top row first and
 * the image its bottom row first, so a copy has to turn the rows over.
 */
#include "imaging/surface_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A surface's memory and row table as the screen surface lays them out.
struct Surface {
    int width;
    int height;
    int stride;
    Bytes bits;
    std::vector<std::int32_t> row_offsets;

    // Rows are rounded up to a multiple of four bytes: at width 2, six bytes of pixels become (6 +
    // 3) / 4 * 4 = 8.
    Surface(int w, int h, std::uint8_t fill) : width(w), height(h), stride((w * 3 + 3) / 4 * 4)
    {
        bits.assign(stride * h, fill);
        for (int r = 0; r < h; ++r) {
            // Offsets are in bytes from the start of the memory, not in pixels and not pointers.
            row_offsets.push_back(r * stride);
        }
    }
    // There is no range check, so x and row must lie inside the surface. The result points at the
    // pixel's three bytes.
    const std::uint8_t* Pixel(int x, int row) const { return &bits[row * stride + 3 * x]; }
};

TEST(SurfacePixels, ClearWritesEveryPixelAndNoPadding)
{
    // The padding of a row is width modulo 4 bytes, so widths 1 to 9 meet each padding from 0 to 3
    // at least twice.
    for (int width = 1; width <= 9; ++width) {
        SCOPED_TRACE(width);
        Surface surface(width, 3, 0xEE);
        // The three colour values land in memory in the order they are passed.
        ClearSurfacePixels(surface.bits.data(), surface.row_offsets.data(), width, 3, 0x10, 0x20, 0x30);
        for (int r = 0; r < 3; ++r) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = surface.Pixel(x, r);
                ASSERT_EQ(p[0], 0x10);
                ASSERT_EQ(p[1], 0x20);
                ASSERT_EQ(p[2], 0x30);
            }
            for (int i = width * 3; i < surface.stride; ++i) {
                ASSERT_EQ(surface.bits[r * surface.stride + i], 0xEE) << "padding of row " << r;
            }
        }
    }
}

TEST(SurfacePixels, ClearToBlackReachesTheLastPaddedRow)
{
    Surface surface(1366, 4, 0xEE);  // 4100-byte rows with 2 bytes of padding
    ASSERT_EQ(surface.stride, 4100);
    ClearSurfacePixels(surface.bits.data(), surface.row_offsets.data(), 1366, 4, 0, 0, 0);
    for (int x = 0; x < 1366 * 3; ++x) {
        // 3 * 4100 is where the last row starts, and its 4098 bytes of pixels are checked one by
        // one.
        ASSERT_EQ(surface.bits[3 * 4100 + x], 0) << x;
    }
}

TEST(SurfacePixels, ClearOfPartOfTheSurfaceOrNothing)
{
    Surface surface(6, 4, 0xEE);
    ClearSurfacePixels(surface.bits.data(), surface.row_offsets.data(), 2, 3, 1, 2, 3);
    for (int r = 0; r < 4; ++r) {
        for (int x = 0; x < 6; ++x) {
            // Only the left two columns of the top three rows were asked for, so the rest must
            // keep the marker.
            const bool cleared = x < 2 && r < 3;
            EXPECT_EQ(surface.Pixel(x, r)[0], cleared ? 1 : 0xEE) << x << "," << r;
        }
    }
    // Taken after the partial clear, so the two calls below must leave both cleared and uncleared
    // pixels as they are. A width of 0 or a negative height means there is nothing to do.
    const Bytes before = surface.bits;
    ClearSurfacePixels(surface.bits.data(), surface.row_offsets.data(), 0, 4, 9, 9, 9);
    ClearSurfacePixels(surface.bits.data(), surface.row_offsets.data(), 6, -1, 9, 9, 9);
    EXPECT_EQ(surface.bits, before);
}

TEST(SurfacePixels, CopyTurnsTheRowsOverAndDropsAlpha)
{
    // Image row 0 (its bottom line) lands on the bottom surface row.
    const std::uint32_t pixels[] = {0xFF112233u, 0xFF445566u, 0x00778899u, 0x80AABBCCu};
    Surface surface(2, 2, 0xEE);
    CopyImage32ToSurface(surface.bits.data(), surface.row_offsets.data(), 2, 2, pixels);
    // Rows are 8 bytes apart, so the bottom one has its pixels in bytes 8 to 13 and padding in 14
    // and 15. The first source pixel, 0xFF112233, is stored low byte first as 33 22 11, without
    // its alpha.
    const Bytes bottom(surface.bits.begin() + 8, surface.bits.begin() + 14);
    EXPECT_EQ(bottom, (Bytes{0x33, 0x22, 0x11, 0x66, 0x55, 0x44}));
    const Bytes top(surface.bits.begin(), surface.bits.begin() + 6);
    EXPECT_EQ(top, (Bytes{0x99, 0x88, 0x77, 0xCC, 0xBB, 0xAA}));  // alpha 0 copied like any other
    EXPECT_EQ(surface.bits[6], 0xEE);
    EXPECT_EQ(surface.bits[7], 0xEE);
    EXPECT_EQ(surface.bits[14], 0xEE);
    EXPECT_EQ(surface.bits[15], 0xEE);
}

TEST(SurfacePixels, CopyAtEveryWidthAroundTheFourPixelGroups)
{
    for (int width = 1; width <= 9; ++width) {
        SCOPED_TRACE(width);
        std::vector<std::uint32_t> pixels(width * 3);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // Gives each pixel its own colour with three different bytes, so a swapped channel or
            // a shifted pixel is caught. The largest index, 26, gives 0x4F84B9, so no sum carries
            // into the alpha byte.
            pixels[i] = 0x5A000000u | static_cast<std::uint32_t>(i * 0x030507u + 0x010203u);
        }
        Surface surface(width, 3, 0xEE);
        CopyImage32ToSurface(surface.bits.data(), surface.row_offsets.data(), width, 3, pixels.data());
        for (int r = 0; r < 3; ++r) {
            for (int x = 0; x < width; ++x) {
                // Surface row r shows image row 2 - r, as the image has three rows stored from the
                // bottom up.
                const std::uint32_t source = pixels[(2 - r) * width + x];
                const std::uint8_t* p = surface.Pixel(x, r);
                // Joins the three bytes again, low byte first, to compare them with the source
                // without its alpha.
                ASSERT_EQ(p[0] | p[1] << 8 | p[2] << 16, static_cast<int>(source & 0xFFFFFF)) << x << "," << r;
            }
            for (int i = width * 3; i < surface.stride; ++i) {
                ASSERT_EQ(surface.bits[r * surface.stride + i], 0xEE);
            }
        }
    }
}

}  // namespace
