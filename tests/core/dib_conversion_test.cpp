/*
 * Builds small DIBs in memory, converts them whole with ConvertDibToImage32 or in blocks with
 * ConvertDibBlock, and compares the pixels with known values. One table of depths drives the whole
 * conversion, the block conversion and the refusal of short pixel blocks, so a row added there is
 * tested in all three ways. Refusals differ in what they leave behind: a pixel block that is too
 * short empties the image, while a header with an unusable width, height or depth still passes its
 * size on to the image.
 */
#include "imaging/dib_conversion.h"
#include "imaging/dib_source.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/dib_info.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixels = std::vector<std::uint32_t>;

// The first size bytes, in a block of exactly that size.
Bytes Truncated(const Bytes& bytes, std::size_t size)
{
    // size must not exceed bytes.size(). Copying, instead of passing a smaller length with the old
    // block, lets a memory checker notice a read past the cut.
    return Bytes(bytes.begin(), bytes.begin() + size);
}

// Image rows follow each other without padding, so width x height values cover the picture. The
// image must hold pixels when this is called.
Pixels ImagePixels(const Image32& image)
{
    return Pixels(image.pixels, image.pixels + image.width * image.height);
}

struct DepthCase {
    const char* name;
    int width;
    int height;
    int bit_count;
    // Holds the palette for 1, 4 and 8 bits, and the red, green and blue masks when compression is
    // 3 (BI_BITFIELDS).
    std::vector<std::uint32_t> table;
    std::uint32_t compression;
    Bytes bits;  // exactly stride x height bytes
    Pixels expected;
};

std::vector<std::uint32_t> GreyRamp(int count)
{
    // Entry i is grey level i with a reserved byte that must not reach a pixel.
    std::vector<std::uint32_t> table;
    for (int i = 0; i < count; ++i) {
        // Entry 10 becomes 0x5A0A0A0A, for which Grey(10) expects 0xFF0A0A0A: the 0x5A has to be
        // replaced by full alpha.
        table.push_back(0x5A000000u | i * 0x010101u);
    }
    return table;
}

std::uint32_t Grey(int level)
{
    return 0xFF000000u | level * 0x010101u;
}

// clang-format off
const DepthCase kDepthCases[] = {
    {"1 bit, 10 wide: rows of 4 bytes, pixel 9 in bit 6 of byte 1",
     10, 2, 1, {0x00102030u, 0x00A0B0C0u}, 0,
     {0x80, 0x40, 0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xFF},
     {0xFFA0B0C0u, 0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u,
      0xFF102030u, 0xFF102030u, 0xFFA0B0C0u,
      0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u,
      0xFFA0B0C0u, 0xFF102030u, 0xFF102030u}},
    {"4 bits, 3 wide: high nibble first, every row starts on a high nibble",
     3, 2, 4, GreyRamp(16), 0,
     {0x12, 0x3F, 0xEE, 0xEE, 0xAB, 0xC0, 0x00, 0x00},
     {Grey(1), Grey(2), Grey(3), Grey(10), Grey(11), Grey(12)}},
    {"8 bits, 5 wide: rows of 8 bytes; entries beyond the info block are black",
     5, 2, 8, {0x00112233u, 0x00445566u, 0x00778899u}, 0,
     {0, 1, 2, 1, 0, 9, 9, 9, 2, 3, 200, 255, 1, 9, 9, 9},
     {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFF445566u, 0xFF112233u,
      0xFF778899u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF445566u}},
    {"16 bits 5-5-5, 3 wide: rows of 8 bytes, pixel 2 from bytes 4 and 5",
     3, 2, 16, {}, 0,
     {0xFF, 0x7F, 0x00, 0x7C, 0x1F, 0x00, 0xEE, 0xEE, 0xE0, 0x03, 0x10, 0x42, 0x00, 0x80, 0xEE, 0xEE},
     {0xFFFFFFFFu, 0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0xFF848484u, 0xFF000000u}},
    {"16 bits with BI_BITFIELDS 5-6-5 masks",
     3, 1, 16, {0xF800u, 0x07E0u, 0x001Fu}, 3,
     {0xFF, 0xFF, 0xE0, 0x07, 0x20, 0x00, 0x00, 0x00},
     {0xFFFFFFFFu, 0xFF00FF00u, 0xFF000400u}},
    {"16 bits with BI_BITFIELDS masks beyond the info block read as 0",
     1, 1, 16, {}, 3,
     {0xFF, 0xFF, 0x00, 0x00},
     {0xFF000000u}},
    {"24 bits, 5 wide: rows of 16 bytes, the 16th skipped",
     5, 2, 24, {}, 0,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xEE,
      21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 0xEE},
     {0xFF030201u, 0xFF060504u, 0xFF090807u, 0xFF0C0B0Au, 0xFF0F0E0Du,
      0xFF171615u, 0xFF1A1918u, 0xFF1D1C1Bu, 0xFF201F1Eu, 0xFF232221u}},
    {"32 bits: copied unchanged, alpha included",
     2, 2, 32, {}, 0,
     {0x33, 0x22, 0x11, 0x00, 0xFF, 0xFF, 0xFF, 0x80, 1, 2, 3, 4, 5, 6, 7, 8},
     {0x00112233u, 0x80FFFFFFu, 0x04030201u, 0x08070605u}},
};
// clang-format on

TEST(ConvertDibToImage32, EachDepthReadsItsRowsAndPixels)
{
    for (const DepthCase& c : kDepthCases) {
        SCOPED_TRACE(c.name);
        const Bytes info = MakeDibInfo(c.width, c.height, c.bit_count, c.table, c.compression);
        Image32 image;
        // The exact byte count must be enough: c.bits has no spare byte, so a stride computed too
        // large makes the conversion fail here.
        ASSERT_EQ(ConvertDibToImage32(image, info.data(), info.size(), c.bits.data(), c.bits.size()), 1);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // Row 0 of the image is the first row of the DIB (the bottom line of a
        // bottom-up DIB): no vertical turn.
        EXPECT_EQ(ImagePixels(image), c.expected);
    }
}

// The same pixels block by block: every block of every size at every corner
// of each depth's DIB, so rows that start inside a byte (1 and 4 bits) and
// blocks that end short of a row's end are read too. Whatever lies beside
// the block in the output stays.
TEST(ConvertDibBlock, EveryBlockOfEachDepthHoldsItsPixels)
{
    // No expected pixel has this value, so it shows both a pixel the conversion skipped and one it
    // wrote outside its block.
    const std::uint32_t untouched = 0x5EED5EEDu;
    for (const DepthCase& c : kDepthCases) {
        SCOPED_TRACE(c.name);
        const Bytes info = MakeDibInfo(c.width, c.height, c.bit_count, c.table, c.compression);
        DibSource source;
        // ConvertDibBlock is given no lengths, so the sizes have to be checked here, before the
        // first block is read.
        ASSERT_EQ(ReadDibSource(source, info.data(), info.size(), c.bits.data(), c.bits.size()), DibReadable);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                for (int h = 1; y + h <= c.height; ++h) {
                    for (int w = 1; x + w <= c.width; ++w) {
                        // The output has one spare column on the right. With w = 3 and h = 2,
                        // out_width is 4, and out[3] and out[7] must keep their old value.
                        const int out_width = w + 1;
                        Pixels out(static_cast<size_t>(out_width) * h, untouched);
                        ConvertDibBlock(source, x, y, w, h, out.data(), out_width);
                        for (int k = 0; k < h; ++k) {
                            // Block pixel (j, k) is picture pixel (x + j, y + k). The output index
                            // steps by out_width, the expected one by the full picture width.
                            for (int j = 0; j < w; ++j)
                                ASSERT_EQ(out[k * out_width + j], c.expected[(y + k) * c.width + x + j])
                                    << "block " << w << " x " << h << " at " << x << ", " << y;
                            ASSERT_EQ(out[k * out_width + w], untouched);
                        }
                    }
                }
            }
        }
    }
}

// What the reader answers for the bitmaps a slot must not take.
TEST(ReadDibSource, TellsShortBlocksFromBitmapsWithoutPixels)
{
    const Bytes info = MakeDibInfo(5, 2, 24);
    const Bytes bits(32);
    DibSource source;
    // Five pixels of 3 bytes make 15, padded to 16, and two rows need 32 bytes: 31 is one short
    // and 32 is just enough.
    EXPECT_EQ(ReadDibSource(source, info.data(), info.size(), bits.data(), 31), DibShortBlock);
    EXPECT_EQ(ReadDibSource(source, info.data(), info.size(), nullptr, 0), DibShortBlock);
    EXPECT_EQ(ReadDibSource(source, info.data(), info.size(), bits.data(), 32), DibReadable);
    // A negative height marks a top-down DIB. Its 32 bytes would suffice for two rows, so the
    // answer comes from the header and not from the length.
    const Bytes top_down = MakeDibInfo(5, -2, 24);
    EXPECT_EQ(ReadDibSource(source, top_down.data(), top_down.size(), bits.data(), 32), DibNoPixels);
    const Bytes odd_depth = MakeDibInfo(5, 2, 12);
    EXPECT_EQ(ReadDibSource(source, odd_depth.data(), odd_depth.size(), bits.data(), 32), DibNoPixels);
    // The pixels would take 4 x INT_MAX x INT_MAX bytes, just under 2^64 and beyond a signed
    // 64-bit number. The size must not wrap round to something that fits in 32 bytes.
    const Bytes huge = MakeDibInfo(INT_MAX, INT_MAX, 32);
    EXPECT_EQ(ReadDibSource(source, huge.data(), huge.size(), bits.data(), 32), DibShortBlock);
}

TEST(ConvertDibToImage32, ShortPixelBlocksAreRefusedWithoutReadingBeyond)
{
    for (const DepthCase& c : kDepthCases) {
        SCOPED_TRACE(c.name);
        const Bytes info = MakeDibInfo(c.width, c.height, c.bit_count, c.table, c.compression);
        // In several rows of the table the last byte is mere padding, as in the 24-bit one. The
        // block is still refused without it, so the last row needs its padding too.
        const Bytes short_bits = Truncated(c.bits, c.bits.size() - 1);
        // Starting from a 3 x 3 image makes the checks below prove that a refusal drops the old
        // pixels and size, not just that nothing was allocated.
        Image32 image(3, 3);
        EXPECT_EQ(ConvertDibToImage32(image, info.data(), info.size(), short_bits.data(), short_bits.size()), 0);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_EQ(ConvertDibToImage32(image, info.data(), info.size(), nullptr, 0), 0);
    }
}

TEST(ConvertDibToImage32, Rows24AtEveryWidthAroundTheFourPixelGroups)
{
    // Widths 1 to 13 give every remainder modulo 4, with zero to three full groups of four pixels
    // before it.
    for (int width = 1; width <= 13; ++width) {
        SCOPED_TRACE(width);
        // Rounds the row up to a multiple of 4: width 5 gives 15 bytes and (15 + 3) / 4 * 4 = 16,
        // while width 4 stays at 12.
        const int stride = (3 * width + 3) / 4 * 4;
        Bytes bits(stride * 3);
        for (std::size_t i = 0; i < bits.size(); ++i) {
            // The largest block has 40 x 3 = 120 bytes, and steps of 7 modulo 256 repeat only
            // after 256. All bytes of a block therefore differ, so a pixel read from the wrong
            // place cannot match by chance.
            bits[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        const Bytes info = MakeDibInfo(width, 3, 24);
        Image32 image;
        ASSERT_EQ(ConvertDibToImage32(image, info.data(), info.size(), bits.data(), bits.size()), 1);
        for (int k = 0; k < 3; ++k) {
            for (int j = 0; j < width; ++j) {
                const std::uint8_t* p = &bits[k * stride + 3 * j];
                // A DIB stores blue first, then green, then red, so the third byte moves up to
                // bits 16 to 23.
                const std::uint32_t expected = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
                ASSERT_EQ(image.pixels[k * width + j], expected) << "row " << k << " pixel " << j;
            }
        }
    }
}

TEST(ConvertDibToImage32, RefusedHeadersKeepTheirSizeWithNoPixelWritten)
{
    struct Case {
        const char* name;
        int width, height, bit_count;
        // True where width and height are both positive, so that an image of that size can be
        // allocated although the depth is refused.
        bool has_block;
    };
    // clang-format off
    const Case cases[] = {
        {"top-down", 5, -50, 24, false},
        {"zero width", 0, 4, 24, false},
        {"2 bits per pixel", 6, 3, 2, true},
        {"0 bits per pixel", 6, 3, 0, true},
        {"15 bits per pixel", 6, 3, 15, true},
    };
    // clang-format on
    const Bytes bits(1024, 0x77);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes info = MakeDibInfo(c.width, c.height, c.bit_count);
        Image32 image;
        EXPECT_EQ(ConvertDibToImage32(image, info.data(), info.size(), bits.data(), bits.size()), 0);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.pixels != nullptr, c.has_block);
        // Filling the whole area lets a memory checker notice a block smaller than the size the
        // image reports.
        if (c.has_block) {
            // The block exists; the conversion wrote nothing into it.
            image.FillRect(0x12345678u, 0, 0, c.width, c.height);
        }
    }
}

TEST(ConvertDibToImage32, AbsurdSizesAndBrokenInfoBlocksAreRefused)
{
    const Bytes bits(64, 0);
    struct Case {
        const char* name;
        Bytes info;
    };
    // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits and would then seem to fit the 64 bytes.
    // The bit count of a BITMAPINFOHEADER sits at offset 14, so an info block cut to 14 bytes ends
    // right before it.
    const Case cases[] = {
        {"65536 x 65536", MakeDibInfo(65536, 65536, 24)},
        {"INT_MAX x INT_MAX at 1 bit", MakeDibInfo(INT_MAX, INT_MAX, 1)},
        {"INT_MAX x INT_MAX at 24 bits", MakeDibInfo(INT_MAX, INT_MAX, 24)},
        {"INT_MAX x INT_MAX at 32 bits", MakeDibInfo(INT_MAX, INT_MAX, 32)},
        {"INT_MAX wide at 32 bits", MakeDibInfo(INT_MAX, 1, 32)},
        {"no bit count in the info block", Truncated(MakeDibInfo(4, 4, 24), 14)},
        {"info block of 3 bytes", Bytes(3, 0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image32 image(2, 2);
        EXPECT_EQ(ConvertDibToImage32(image, c.info.data(), c.info.size(), bits.data(), bits.size()), 0);
    }
    Image32 image(2, 2);
    EXPECT_EQ(ConvertDibToImage32(image, nullptr, 0, bits.data(), bits.size()), 0);
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(ConvertDibToImage32, AbsurdSizesLeaveTheImageEmpty)
{
    // At 8 bits this needs exactly 2^32 bytes; a 32-bit product would be 0 and pass as shorter
    // than the 16 bytes given.
    const Bytes info = MakeDibInfo(65536, 65536, 8);
    const Bytes bits(16, 0);
    Image32 image(2, 2);
    EXPECT_EQ(ConvertDibToImage32(image, info.data(), info.size(), bits.data(), bits.size()), 0);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(ConvertDibToImage32, ReplacesWhatTheImageHeld)
{
    const Bytes info = MakeDibInfo(1, 1, 32);
    const Bytes bits = {1, 2, 3, 4};
    Image32 image(300, 300);
    ASSERT_EQ(ConvertDibToImage32(image, info.data(), info.size(), bits.data(), bits.size()), 1);
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    // The bytes 1, 2, 3, 4 are blue, green, red and alpha; at 32 bits the alpha 4 is kept and not
    // raised to 0xFF.
    EXPECT_EQ(image.pixels[0], 0x04030201u);
}

}  // namespace
