#include "spi/jpeg_tables.h"
#include "spi/picture_decoder.h"
#include "spi/spi_result.h"
#include "tests/spi_support/picture_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

int Fit(const std::string& bytes)
{
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + 1]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    return JpegTablesFit(exact.get(), bytes.size());
}

std::string Be16(std::size_t value)
{
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

// One Huffman table with `codes` codes: all of length 8 and, past 255, the
// rest of length 9.
std::string Table(int codes)
{
    std::string table(17, '\0');
    table[8] = static_cast<char>(codes > 255 ? 255 : codes);
    table[9] = static_cast<char>(codes > 255 ? codes - 255 : 0);
    return table + std::string(static_cast<std::size_t>(codes), '\x01');
}

std::string Dht(const std::string& tables, std::size_t declared_body)
{
    return "\xFF\xC4" + Be16(declared_body + 2) + tables;
}

std::string Dht(const std::string& tables)
{
    return Dht(tables, tables.size());
}

const std::string kSoi("\xFF\xD8", 2);
const std::string kScan = std::string("\xFF\xDA", 2) + Be16(8) + std::string("\1\1\0\0\x3F\0", 6) +
                          std::string("\x12\xFF\x00\x34\xFF\xD0\x56", 7);
const std::string kEoi("\xFF\xD9", 2);
// A scan whose entropy-coded data has FF fill bytes before a stuffed FF 00.
const std::string kFilledScan = std::string("\xFF\xDA", 2) + Be16(8) + std::string("\1\1\0\0\x3F\0", 6) +
                                std::string("\x12\xFF\xFF\xFF\x00\x34", 6);

TEST(JpegTablesFit, RefusesTablesWithMoreThan256Codes)
{
    struct Case {
        std::string file;
        int expected;
        const char* what;
    } const cases[] = {
        {kSoi + Dht(Table(256)) + kScan + kEoi, 1, "a full table"},
        {kSoi + Dht(Table(257)) + kScan + kEoi, 0, "one code too many"},
        {kSoi + Dht(Table(12) + Table(162)) + kScan + kEoi, 1, "two tables in one segment"},
        {kSoi + Dht(Table(12) + Table(300)) + kScan + kEoi, 0, "the second of two too full"},
        // Between the scans of a progressive file, after entropy-coded data
        // holding a stuffed FF 00 and a restart marker.
        {kSoi + Dht(Table(12)) + kScan + Dht(Table(257)) + kScan + kEoi, 0, "after a scan"},
        {kSoi + Dht(Table(12)) + kFilledScan + Dht(Table(257)) + kScan + kEoi, 0,
         "after fill bytes before a stuffed byte"},
        {kSoi + Dht(Table(12)) + kScan + kEoi + Dht(Table(257)), 1, "after the end of the image"},
        // A length that ends the segment inside its table: the decoder reads
        // the counts of the next table from whatever follows.
        {kSoi + Dht(Table(12), 30) + Table(257) + kScan, 0, "length too short for its tables"},
        {kSoi + Dht(Table(12)) + "pad" + Dht(Table(257)) + kScan, 0, "after stray bytes between segments"},
        {kSoi + Dht(Table(12)).substr(0, 10), 1, "cut off inside the table"},
        {kSoi + "\xFF\xC4" + Be16(300) + std::string(17, '\xFF'), 0, "counts of 255 each, cut off"},
        {kSoi + "\xFF", 1, "cut off at a marker"},
        {"", 1, "nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fit(c.file), c.expected) << c.what;
}

TEST(JpegTablesFit, PassesEveryJpegFixture)
{
    for (const char* name : {"jpeg_baseline.jpg", "jpeg_progressive.jpg", "jpeg_grey.jpg", "jpeg_orientation_6.jpg"}) {
        const std::vector<unsigned char> bytes = ReadFixture(name);
        EXPECT_EQ(JpegTablesFit(bytes.data(), bytes.size()), 1) << name;
    }
}

// The whole decoder refuses such a file before stb_image writes past its
// table (UndefinedBehaviorSanitizer would stop the test).
TEST(JpegTablesFit, DecodePictureRefusesAnOverfullTable)
{
    std::vector<unsigned char> bytes = ReadFixture("jpeg_baseline.jpg");
    const std::string dht = Dht(Table(600));
    bytes.insert(bytes.begin() + 2, dht.begin(), dht.end());
    DecodedPicture picture;
    EXPECT_EQ(DecodePicture(bytes.data(), bytes.size(), &picture), kSpiBrokenData);
}

}  // namespace
