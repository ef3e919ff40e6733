/*
 * Shrinks generated DIBs with ShrinkDibToImage32 and checks colour, orientation, linear-light
 * averaging, alpha weighting and refusals. MakeDib paints a picture from a function of x and y,
 * and Shrink passes it on with a runner that decides how the output rows are split into bands. Two
 * tests compare instead of expecting fixed colours: one sets a shrink in bands against a whole
 * one, the other sets the filter against stb_image_resize. The last test covers DibCarriesAlpha,
 * which tells whether a DIB has alpha to respect.
 */
#include "imaging/dib_shrink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/cubic_shrink.h"
#include "imaging/dib_alpha.h"

#include <stb_image_resize.h>

#include "tests/support/dib_info.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A DIB whose pixel (x, y), y counted from the bottom row as the DIB keeps
// its rows, is colour(x, y) as 0xAARRGGBB; at 24 bits the alpha byte is
// dropped and each row padded to four bytes.
struct Dib {
    Bytes info;
    Bytes bits;
};

// Works for 24 and 32 bits only, where a pixel is a whole number of bytes. Padding bytes stay 0.
Dib MakeDib(int width, int height, int bit_count, const std::function<std::uint32_t(int, int)>& colour)
{
    const int bytes_per_pixel = bit_count / 8;
    const int stride = (width * bytes_per_pixel + 3) / 4 * 4;
    Dib dib{MakeDibInfo(width, height, bit_count), Bytes(static_cast<std::size_t>(stride) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = colour(x, y);
            // Copies the low bytes first, which on a little-endian machine gives the DIB's order
            // of blue, green, red. At 24 bits the count of 3 leaves out the alpha byte on top.
            std::memcpy(&dib.bits[static_cast<std::size_t>(y) * stride + x * bytes_per_pixel], &value, bytes_per_pixel);
        }
    }
    return dib;
}

int Shrink(Image32& image, const Dib& dib, int width, int height, ShrinkRunner run = ShrinkInOneBand)
{
    return ShrinkDibToImage32(image, dib.info.data(), dib.info.size(), dib.bits.data(), dib.bits.size(), width, height,
                              run);
}

// Shift 0 takes blue, 8 green, 16 red and 24 alpha.
int Channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>(pixel >> shift & 0xFF);
}

TEST(ShrinkDibToImage32, AFlatColourStaysThatColourAtEveryDepth)
{
    for (const int bits : {24, 32}) {
        // 301 to 97 and 207 to 61 are no whole factors, so the filter weights vary from pixel to
        // pixel. They must still add up to one each time, or the flat colour would ripple.
        const Dib dib = MakeDib(301, 207, bits, [](int, int) { return 0x80336699u; });
        Image32 image;
        ASSERT_EQ(Shrink(image, dib, 97, 61), 1) << bits;
        ASSERT_EQ(image.width, 97);
        ASSERT_EQ(image.height, 61);
        // A 24-bit DIB has no alpha, so its pixels come out opaque; at 32 bits the 0x80 survives
        // the shrink.
        const std::uint32_t expected = bits == 24 ? 0xFF336699u : 0x80336699u;
        for (int i = 0; i < image.width * image.height; ++i) {
            ASSERT_EQ(image.pixels[i], expected) << bits << " bits, pixel " << i;
        }
    }
    // An 8-bit picture goes through its palette first.
    Dib indexed{MakeDibInfo(64, 48, 8, {0x00102030u, 0x00405060u}), Bytes(64 * 48, 1)};
    Image32 image;
    ASSERT_EQ(Shrink(image, indexed, 16, 12), 1);
    for (int i = 0; i < 16 * 12; ++i) {
        ASSERT_EQ(image.pixels[i], 0xFF405060u) << i;
    }
}

TEST(ShrinkDibToImage32, KeepsTheRowsBottomUpAndTheColumnsInPlace)
{
    // Bottom half red, top half blue; left quarter green over both.
    const Dib dib = MakeDib(400, 300, 24, [](int x, int y) {
        return x < 100 ? 0x00FF00u : y < 150 ? 0xFF0000u : 0x0000FFu;
    });
    Image32 image;
    ASSERT_EQ(Shrink(image, dib, 40, 30), 1);
    // The factor is 10, so output row 2 stands for source rows 20 to 29 and column 30 for columns
    // 300 to 309, well inside the red area.
    EXPECT_EQ(image.pixels[2 * 40 + 30] & 0xFFFFFF, 0xFF0000u) << "bottom right";
    EXPECT_EQ(image.pixels[27 * 40 + 30] & 0xFFFFFF, 0x0000FFu) << "top right";
    EXPECT_EQ(image.pixels[15 * 40 + 3] & 0xFFFFFF, 0x00FF00u) << "left";
}

// Half black, half white in a one-pixel checkerboard is half the light: in
// linear light that is sRGB level 187.5 (IEC 61966-2-1), where a shrink of
// the stored levels would give 128.
TEST(ShrinkDibToImage32, AveragesInLinearLight)
{
    const Dib dib = MakeDib(256, 256, 24, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
    Image32 image;
    ASSERT_EQ(Shrink(image, dib, 64, 64), 1);
    // Leaves out four pixels at each border, where the filter lacks neighbours on one side and the
    // mix need not be even.
    for (int y = 4; y < 60; ++y) {
        for (int x = 4; x < 60; ++x) {
            const std::uint32_t pixel = image.pixels[y * 64 + x];
            for (const int shift : {0, 8, 16}) {
                ASSERT_NEAR(Channel(pixel, shift), 187.5, 1.0) << x << "," << y;
            }
        }
    }
}

// The colour of a transparent pixel is whatever the file held; it must not
// tint its visible neighbours.
TEST(ShrinkDibToImage32, AlphaWeighsTheColours)
{
    const Dib dib = MakeDib(200, 100, 32, [](int x, int) { return x < 100 ? 0x00FF0000u : 0xFF00FF00u; });
    Image32 image;
    ASSERT_EQ(Shrink(image, dib, 50, 25), 1);
    int seen_partial = 0;
    for (int i = 0; i < 50 * 25; ++i) {
        const std::uint32_t pixel = image.pixels[i];
        // A pixel with alpha 0 shows no colour, so only the visible ones are checked for red.
        if (Channel(pixel, 24) != 0) {
            ASSERT_LE(Channel(pixel, 16), 1) << "red leaked into pixel " << i;
        }
        // The halves meet at source column 100, which falls exactly between output columns 24 and
        // 25. Partial alpha can thus only come from a filter that reaches across the edge.
        seen_partial += Channel(pixel, 24) > 0 && Channel(pixel, 24) < 255;
    }
    EXPECT_GT(seen_partial, 0) << "the edge between the halves should be soft";
    // Alpha 0 everywhere is no transparency: the colours are shrunk as they
    // stand, and the alpha stays 0.
    const Dib opaque = MakeDib(200, 100, 32, [](int x, int) { return x < 100 ? 0x00FF0000u : 0x0000FF00u; });
    ASSERT_EQ(Shrink(image, opaque, 50, 25), 1);
    // Columns 5 and 45 lie far from the edge at column 25, so they hold the pure colours.
    EXPECT_EQ(image.pixels[10 * 50 + 5], 0x00FF0000u);
    EXPECT_EQ(image.pixels[10 * 50 + 45], 0x0000FF00u);
}

// Bands shrunk apart, as the workers do, join without a seam.
TEST(ShrinkRows, BandsMatchOneWholeShrink)
{
    const Dib dib = MakeDib(640, 480, 24, [](int x, int y) {
        return static_cast<std::uint32_t>((x * 7 + y * 3) % 256 | (x * y % 256) << 8 | ((x ^ y) & 0xFF) << 16);
    });
    Image32 whole;
    ASSERT_EQ(Shrink(whole, dib, 213, 160), 1);
    // The last two arguments are the first output row and the number of rows: 0 to 36, 37 to 100
    // and 101 to 159. The & runs all three bands even if one fails, and in no fixed order, so no
    // band may depend on another.
    const ShrinkRunner in_bands = [](const ShrinkSource& source, Image32& image) {
        return ShrinkRows(source, image, 0, 37) & ShrinkRows(source, image, 37, 64) &
               ShrinkRows(source, image, 101, image.height - 101);
    };
    Image32 banded;
    ASSERT_EQ(Shrink(banded, dib, 213, 160, in_bands), 1);
    for (int i = 0; i < 213 * 160; ++i) {
        for (const int shift : {0, 8, 16, 24}) {
            ASSERT_LE(std::abs(Channel(whole.pixels[i], shift) - Channel(banded.pixels[i], shift)), 1)
                << "pixel " << i << " row " << i / 213;
        }
    }
}

// The integer filter against stb_image_resize's floating-point Catmull-Rom in
// linear light, on a picture with detail at every scale, for shrink factors
// from just under 1 to 16 and an axis left as it is.
TEST(CubicShrinkRows, MatchesStbImageResizeWithinALevel)
{
    const int width = 480;
    const int height = 360;
    const Dib dib = MakeDib(width, height, 24, [](int x, int y) {
        // The two waves add at most 0.25 each to 0.5, so v stays within 0 to 1 and level within 0
        // to 255. The second wave repeats about every 7 columns and every 3.5 rows, which gives
        // the filter fine detail to remove.
        const double v = 0.5 + 0.25 * std::sin(x * 0.05) * std::cos(y * 0.07) + 0.25 * std::sin((x + 2 * y) * 0.9);
        const int level = static_cast<int>(v * 255);
        return static_cast<std::uint32_t>(level | (255 - level) << 8 | ((x * y) & 0xFF) << 16);
    });
    const struct Size {
        int width;
        int height;
    } sizes[] = {{479, 359}, {320, 240}, {173, 97}, {30, 22}, {480, 100}, {1, 1}};
    for (const Size& size : sizes) {
        Image32 ours;
        ASSERT_EQ(Shrink(ours, dib, size.width, size.height), 1);
        std::vector<std::uint8_t> theirs(static_cast<std::size_t>(size.width) * size.height * 3);
        // The source rows are padded, while the result is packed at size.width * 3 bytes a row.
        const int stride = (width * 3 + 3) / 4 * 4;
        ASSERT_EQ(stbir_resize_uint8_generic(dib.bits.data(), width, height, stride, theirs.data(), size.width,
                                             size.height, size.width * 3, 3, -1, 0, STBIR_EDGE_CLAMP,
                                             STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_SRGB, nullptr),
                  1);
        double total = 0;
        int worst = 0;
        for (int i = 0; i < size.width * size.height; ++i) {
            EXPECT_EQ(ours.pixels[i] >> 24, 0xFFu);
            for (int c = 0; c < 3; ++c) {
                // stb gets the DIB's bytes as they are, so its channel c is blue, green or red in
                // that order, matching a shift of 8 * c.
                const int difference = std::abs(Channel(ours.pixels[i], 8 * c) - theirs[i * 3 + c]);
                total += difference;
                worst = std::max(worst, difference);
            }
        }
        EXPECT_LE(worst, 2) << size.width << "x" << size.height;
        // The mean catches what the limit of 2 lets through: a result one level too bright
        // everywhere would pass the check above and fail here with 1.0.
        EXPECT_LE(total / (size.width * size.height * 3), 0.5) << size.width << "x" << size.height;
    }
}

TEST(ShrinkDibToImage32, RefusesWhatTheConversionRefusesAndNeverEnlarges)
{
    const Dib dib = MakeDib(64, 48, 24, [](int, int) { return 0x123456u; });
    const Dib top_down{MakeDibInfo(64, -48, 24), dib.bits};
    const Dib odd_depth{MakeDibInfo(64, 48, 12), dib.bits};
    // A row of 64 pixels takes 192 bytes and needs no padding, so the missing byte belongs to a
    // real pixel.
    const Dib short_block{dib.info, Bytes(dib.bits.begin(), dib.bits.end() - 1)};
    const Dib no_rows{dib.info, Bytes()};
    const struct Case {
        const char* what;
        // Refers to the DIBs above instead of copying them; they have to outlive the table.
        const Dib& dib;
        int width;
        int height;
    } cases[] = {
        {"top-down", top_down, 32, 24},         {"a depth it does not read", odd_depth, 32, 24},
        {"a short block", short_block, 32, 24}, {"no rows", no_rows, 32, 24},
        {"wider than the DIB", dib, 65, 24},    {"taller than the DIB", dib, 32, 49},
        {"an empty size", dib, 0, 24},
    };
    for (const Case& c : cases) {
        Image32 image(8, 8);
        EXPECT_EQ(Shrink(image, c.dib, c.width, c.height), 0) << c.what;
        EXPECT_EQ(image.pixels, nullptr) << c.what;
        // ConvertDibToImage32 keeps the size of a refused top-down header; the shrink resets the
        // width to 0 in that case too.
        EXPECT_EQ(image.width, 0) << c.what;
    }
}

TEST(DibCarriesAlpha, OnlyA32BitDibWithSomeAlphaNotZero)
{
    const Dib none = MakeDib(5, 3, 32, [](int, int) { return 0x00FFFFFFu; });
    // Only the very last pixel has alpha, and just 1 of 255, so a scan that stops early or looks
    // for large values misses it.
    const Dib last = MakeDib(5, 3, 32, [](int x, int y) { return x == 4 && y == 2 ? 0x01000000u : 0u; });
    const Dib opaque = MakeDib(5, 3, 32, [](int, int) { return 0xFF000000u; });
    const Dib rgb = MakeDib(5, 3, 24, [](int, int) { return 0xFFFFFFu; });
    // Cuts off exactly the pixel that carries the alpha, which also leaves the block 4 bytes
    // short.
    const Bytes cut(last.bits.begin(), last.bits.end() - 4);
    EXPECT_EQ(DibCarriesAlpha(none.info.data(), none.info.size(), none.bits.data(), none.bits.size()), 0);
    EXPECT_EQ(DibCarriesAlpha(last.info.data(), last.info.size(), last.bits.data(), last.bits.size()), 1);
    EXPECT_EQ(DibCarriesAlpha(opaque.info.data(), opaque.info.size(), opaque.bits.data(), opaque.bits.size()), 1);
    EXPECT_EQ(DibCarriesAlpha(rgb.info.data(), rgb.info.size(), rgb.bits.data(), rgb.bits.size()), 0);
    EXPECT_EQ(DibCarriesAlpha(last.info.data(), last.info.size(), cut.data(), cut.size()), 0) << "a short block";
    EXPECT_EQ(DibCarriesAlpha(last.info.data(), last.info.size(), nullptr, 0), 0);
}

}  // namespace
