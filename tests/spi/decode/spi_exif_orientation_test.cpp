#include "spi/decode/exif_orientation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

int Read(const std::string& bytes)
{
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + 1]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    return ReadExifOrientation(exact.get(), bytes.size());
}

std::string Be16(unsigned value)
{
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string Le16(unsigned value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string Segment(unsigned marker, const std::string& body)
{
    return std::string("\xFF") + static_cast<char>(marker) + Be16(static_cast<unsigned>(body.size() + 2)) + body;
}

struct Entry {
    unsigned tag, type, count, value;
};

// A TIFF block whose IFD0 holds the given entries, in either byte order.
std::string Tiff(bool big_endian, std::initializer_list<Entry> entries, unsigned ifd_offset = 8)
{
    const auto u16 = [&](unsigned v) { return big_endian ? Be16(v) : Le16(v); };
    const auto u32 = [&](unsigned v) {
        return big_endian ? Be16(v >> 16) + Be16(v & 0xFFFF) : Le16(v & 0xFFFF) + Le16(v >> 16);
    };
    std::string tiff = std::string(big_endian ? "MM" : "II") + u16(42) + u32(ifd_offset);
    tiff += u16(static_cast<unsigned>(entries.size()));
    for (const Entry& e : entries)
        tiff += u16(e.tag) + u16(e.type) + u32(e.count) + u16(e.value) + u16(0);
    return tiff + u32(0);
}

std::string Exif(const std::string& tiff)
{
    return Segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

const std::string kSoi("\xFF\xD8", 2);
const std::string kJfif = Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
const std::string kScan = Segment(0xDA, std::string("\1\1\0\0\x3F\0", 6)) + "\x12\x34\xFF\xD9";
const Entry kWidth = {0x0100, 3, 1, 640};

TEST(ReadExifOrientation, FindsTheTagOrAnswersAsStored)
{
    struct Case {
        std::string file;
        int expected;
        const char* what;
    } const cases[] = {
        {kSoi + Exif(Tiff(false, {{0x0112, 3, 1, 6}})) + kScan, 6, "little-endian"},
        {kSoi + Exif(Tiff(true, {{0x0112, 3, 1, 8}})) + kScan, 8, "big-endian"},
        {kSoi + Exif(Tiff(true, {kWidth, {0x0112, 3, 1, 3}})) + kScan, 3, "second entry"},
        {kSoi + kJfif + Exif(Tiff(false, {{0x0112, 3, 1, 5}})) + kScan, 5, "after JFIF"},
        {kSoi + Segment(0xE1, "http://ns.adobe.com/xap/1.0/") + Exif(Tiff(false, {{0x0112, 3, 1, 7}})) + kScan, 7,
         "after an XMP APP1"},
        {kSoi + "\xFF" + Exif(Tiff(false, {{0x0112, 3, 1, 2}})) + kScan, 2, "fill byte before the marker"},
        {kSoi +
             Exif(std::string("II") + Le16(42) + std::string("\x0C\0\0\0", 4) + "pad!" +
                  Tiff(false, {{0x0112, 3, 1, 4}}).substr(8)) +
             kScan,
         4, "IFD0 not right after the header"},
        {kSoi + kJfif + kScan, 1, "no Exif"},
        {kSoi + kScan + Exif(Tiff(false, {{0x0112, 3, 1, 6}})), 1, "Exif after the scan"},
        {kSoi + Exif(Tiff(false, {{0x0112, 3, 1, 0}})) + kScan, 1, "value 0"},
        {kSoi + Exif(Tiff(false, {{0x0112, 3, 1, 9}})) + kScan, 1, "value 9"},
        {kSoi + Exif(Tiff(false, {{0x0112, 4, 1, 6}})) + kScan, 1, "not a SHORT"},
        {kSoi + Exif(Tiff(false, {{0x0112, 3, 0, 6}})) + kScan, 1, "no value"},
        {kSoi + Exif(Tiff(false, {{0x0112, 3, 1, 6}}, 0xFFFFFFF0u)) + kScan, 1, "IFD0 far past the block"},
        {kSoi + Exif(Tiff(false, {{0x0112, 3, 1, 6}}, 25)) + kScan, 1, "IFD0 in the block's last byte"},
        {kSoi + Exif("XX" + Tiff(false, {{0x0112, 3, 1, 6}}).substr(2)) + kScan, 1, "no byte order"},
        {kSoi + Exif(Tiff(false, {{0x0112, 3, 1, 6}}).substr(0, 20)) + kScan, 1, "entry cut off by the segment"},
        {kSoi + Exif(Tiff(false, {{0x0112, 3, 1, 6}})).substr(0, 30), 1, "file ends inside the segment"},
        {kSoi + "\xFF\xE1" + Be16(1) + "Exif", 1, "length below 2"},
        {kSoi + "\xFF", 1, "file ends after a fill byte"},
        {"GIF89a", 1, "not a JPEG"},
        {"", 1, "nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.file), c.expected) << c.what;
}

// An entry count far beyond the block must not walk past it.
TEST(ReadExifOrientation, EntryCountBeyondTheBlockStopsAtItsEnd)
{
    std::string tiff = Tiff(false, {kWidth, {0x0112, 3, 1, 6}});
    tiff[8] = '\xFF';
    tiff[9] = '\xFF';
    EXPECT_EQ(Read(kSoi + Exif(tiff) + kScan), 6);
    EXPECT_EQ(Read(kSoi + Exif(tiff.substr(0, 22))), 1);
}

}  // namespace
