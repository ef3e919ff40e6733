/*
 * Checks which bytes of a DIB's pixel block hold a run of its rows, and that those bytes can be
 * read as a picture of their own. SpanOfDibRows is compared with offsets and sizes worked out by
 * hand, and with inputs it must refuse. The round trip cuts a span out of a small palette picture,
 * sets the header's height to the number of rows taken and compares the converted pixels with the
 * same block of the whole picture.
 */
#include "imaging/dib_row_span.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/dib_info.h"
#include "imaging/dib_source.h"
#include "tests/support/dib_info.h"

namespace {

struct SpanCase {
    const char* name;
    int width;
    int height;
    int bit_count;
    int first_row;
    int rows;
    int found;
    // The offset is first_row times the padded row width, the size is rows times it. Three 24-bit
    // pixels take 9 bytes, padded to 12, so rows 2 to 4 start at 24 and take 36.
    std::uint64_t offset;  // worked out by hand from the rows' padded width
    std::uint64_t size;
};

TEST(DibRowSpan, RowsAreWhereTheirPaddedWidthPutsThem)
{
    const SpanCase cases[] = {
        {"24 bits, 12-byte rows", 3, 10, 24, 2, 3, 1, 24, 36},
        {"1 bit, 33 pixels take two words", 33, 4, 1, 1, 3, 1, 8, 24},
        {"8 bits, 5 pixels padded to 8 bytes", 5, 6, 8, 0, 6, 1, 0, 48},
        {"32 bits, the last row alone", 7, 9, 32, 8, 1, 1, 224, 28},
        {"16 bits", 3, 2, 16, 1, 1, 1, 8, 8},
        {"rows past the top", 3, 10, 24, 8, 3, 0, 0, 0},
        {"a negative first row", 3, 10, 24, -1, 2, 0, 0, 0},
        {"no rows", 3, 10, 24, 0, 0, 0, 0, 0},
        {"a top-down picture", 3, -10, 24, 0, 2, 0, 0, 0},
        {"a depth nothing reads", 3, 10, 12, 0, 2, 0, 0, 0},
        {"no width", 0, 10, 24, 0, 2, 0, 0, 0},
    };
    for (const SpanCase& c : cases) {
        const std::vector<std::uint8_t> info = MakeDibInfo(c.width, c.height, c.bit_count);
        DibRowSpan span = {};
        EXPECT_EQ(SpanOfDibRows(info.data(), info.size(), c.first_row, c.rows, span), c.found) << c.name;
        // A refused case has no span to compare, so the zeros in its table row are not checked.
        if (c.found == 1) {
            EXPECT_EQ(span.offset, c.offset) << c.name;
            EXPECT_EQ(span.size, c.size) << c.name;
        }
    }
}

TEST(DibRowSpan, AHeaderTooShortForItsSizeReadsNoRows)
{
    const std::vector<std::uint8_t> info = MakeDibInfo(3, 10, 24);
    DibRowSpan span = {};
    // The height in a BITMAPINFOHEADER is bytes 8 to 11, so 11 bytes end one short of it.
    EXPECT_EQ(SpanOfDibRows(info.data(), 11, 0, 1, span), 0);
    EXPECT_EQ(SpanOfDibRows(nullptr, 0, 0, 1, span), 0);
}

// Rows taken out of a palette picture, with their header's height set to
// theirs, read as the same pixels those rows have in the whole picture.
TEST(DibRowSpan, RowsOnTheirOwnReadAsTheSameRowsOfTheWholePicture)
{
    const int width = 13;
    const int height = 9;
    const std::vector<std::uint32_t> table = {0x000000u, 0xFF0000u, 0x00FF00u, 0x0000FFu};
    std::vector<std::uint8_t> info = MakeDibInfo(width, height, 4, table);
    // 13 pixels of 4 bits are 52 bits, padded to 8 bytes, so the nine rows take 72 bytes.
    const std::int64_t stride = DibStride(width, 4);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride * height));
    // Both nibbles stay within 0 to 3, so each pixel has an entry in the four-colour table.
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<std::uint8_t>(((i * 7) % 4) << 4 | ((i * 5 + 1) % 4));

    DibSource whole;
    ASSERT_EQ(ReadDibSource(whole, info.data(), info.size(), bits.data(), bits.size()), DibReadable);
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(width) * 4);
    ConvertDibBlock(whole, 0, 3, width, 4, expected.data(), width);

    DibRowSpan span = {};
    ASSERT_EQ(SpanOfDibRows(info.data(), info.size(), 3, 4, span), 1);
    const std::vector<std::uint8_t> rows(bits.begin() + static_cast<std::ptrdiff_t>(span.offset),
                                         bits.begin() + static_cast<std::ptrdiff_t>(span.offset + span.size));
    // This changes info in place, so the whole picture is converted first.
    SetDibHeight(info.data(), info.size(), 4);
    EXPECT_EQ(ReadDibInfo(info.data(), info.size()).height, 4);
    DibSource part;
    ASSERT_EQ(ReadDibSource(part, info.data(), info.size(), rows.data(), rows.size()), DibReadable);
    std::vector<std::uint32_t> got(expected.size());
    ConvertDibBlock(part, 0, 0, width, 4, got.data(), width);
    EXPECT_EQ(got, expected);
}

TEST(DibRowSpan, SettingTheHeightLeavesAShortBlockAlone)
{
    // The filler would show even a partly written height.
    std::vector<std::uint8_t> info(11, 0xAB);
    SetDibHeight(info.data(), info.size(), 4);
    EXPECT_EQ(info, std::vector<std::uint8_t>(11, 0xAB));
}

}  // namespace
