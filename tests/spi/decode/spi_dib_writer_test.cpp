#include "spi/decode/dib_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

unsigned Field(const std::vector<unsigned char>& info, int at, int bytes)
{
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | info[at + i];
    return value;
}

TEST(WriteDibHeader, FillsABottomUpUncompressedHeader)
{
    struct Case {
        int width, height, bit_count;
        unsigned size_image;
    } const cases[] = {
        {5, 3, 24, 16 * 3},  // 15 bytes a row, padded to 16
        {4, 3, 24, 12 * 3},  // no padding needed
        {1, 1, 24, 4},
        {5, 3, 32, 20 * 3},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> info(kDibHeaderSize, 0xAA);
        WriteDibHeader(info.data(), c.width, c.height, c.bit_count);
        EXPECT_EQ(Field(info, 0, 4), 40u);
        EXPECT_EQ(Field(info, 4, 4), static_cast<unsigned>(c.width));
        EXPECT_EQ(Field(info, 8, 4), static_cast<unsigned>(c.height));  // positive: bottom-up
        EXPECT_EQ(Field(info, 12, 2), 1u);
        EXPECT_EQ(Field(info, 14, 2), static_cast<unsigned>(c.bit_count));
        EXPECT_EQ(Field(info, 16, 4), 0u);  // BI_RGB
        EXPECT_EQ(Field(info, 20, 4), c.size_image);
        EXPECT_EQ(DibBitsSize(c.width, c.height, c.bit_count), c.size_image);
        for (int at = 24; at < 40; at += 4)
            EXPECT_EQ(Field(info, at, 4), 0u) << at;
    }
}

// A 5 x 2 source: top row pixel values 10 + x, bottom row 20 + x, in every
// channel a different offset, so order and position are both visible.
std::vector<unsigned char> Source(int channels)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            for (int c = 0; c < channels; ++c)
                pixels.push_back(static_cast<unsigned char>((y + 1) * 10 + x + c * 100));
        }
    }
    return pixels;
}

TEST(WriteDibPixels, TurnsRowsBottomUpInDibByteOrderWithZeroPadding)
{
    struct Case {
        int channels, bit_count;
        std::vector<unsigned char> first_pixel_of_row0;  // the shown picture's bottom left
        const char* what;
    } const cases[] = {
        {3, 24, {220, 120, 20}, "RGB to BGR"},
        {4, 32, {220, 120, 20, 320 - 256}, "RGBA keeps its alpha"},
        {4, 24, {220, 120, 20}, "RGBA without its alpha"},
        {1, 24, {20, 20, 20}, "grey"},
        {2, 32, {20, 20, 20, 120}, "grey and alpha"},
        {2, 24, {20, 20, 20}, "grey without its alpha"},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> source = Source(c.channels);
        const PixelWalk walk = OrientationWalk(1, 5, 2);
        const std::size_t stride = c.bit_count == 24 ? 16 : 20;
        std::vector<unsigned char> bits(DibBitsSize(5, 2, c.bit_count), 0xAA);
        WriteDibPixels(bits.data(), c.bit_count, source.data(), c.channels, walk);
        const std::size_t bytes = c.first_pixel_of_row0.size();
        EXPECT_EQ(std::vector<unsigned char>(bits.begin(), bits.begin() + bytes), c.first_pixel_of_row0) << c.what;
        // Row 1 of the DIB is the top row of the picture; its last pixel is x = 4.
        EXPECT_EQ(bits[stride + 4 * bytes + 2], 14) << c.what;
        for (std::size_t at = 5 * bytes; at < stride; ++at) {
            EXPECT_EQ(bits[at], 0) << c.what << " padding of row 0";
            EXPECT_EQ(bits[stride + at], 0) << c.what << " padding of row 1";
        }
    }
}

TEST(WriteDibPixels, WritesATurnedPictureAtItsShownSize)
{
    // Orientation 6 shows the 5 x 2 source as 2 x 5: the shown bottom line is
    // the source's last column read bottom to top.
    const std::vector<unsigned char> source = Source(3);
    const PixelWalk walk = OrientationWalk(6, 5, 2);
    ASSERT_EQ(walk.width, 2);
    ASSERT_EQ(walk.height, 5);
    std::vector<unsigned char> bits(DibBitsSize(2, 5, 24), 0xAA);
    WriteDibPixels(bits.data(), 24, source.data(), 3, walk);
    EXPECT_EQ(bits[2], 24);  // red of source (4, 1)
    EXPECT_EQ(bits[5], 14);  // red of source (4, 0)
    EXPECT_EQ(bits[6], 0);  // padding: 6 bytes a row, 8 with it
    EXPECT_EQ(bits[4 * 8 + 2], 20);  // top line: source column 0, from the bottom
}

}  // namespace
