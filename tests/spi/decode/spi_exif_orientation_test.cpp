/*
 * Builds small JPEG files byte by byte in memory and checks which orientation ReadExifOrientation
 * gives for each. Directory entries become a TIFF block, Exif wraps that block in an APP1 segment,
 * and the test cases put the start marker before it and mostly a scan after it. Files travel as
 * std::string with an explicit length wherever a literal holds zero bytes, since those would end a
 * C string early. An expected 1 means the picture is taken as stored. The first table varies the
 * file and block structure, the second the type, count and value of a single entry, and the last
 * test the directory's entry count.
 */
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
    // The casts keep only the low 8 bits, so anything above 0xFFFF loses its upper part; 0x0112
    // gives the bytes 01 12.
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string Le16(unsigned value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string Segment(unsigned marker, const std::string& body)
{
    // A JPEG segment's length counts its own two bytes but not the marker, so the 14-byte JFIF
    // body is stored as length 16.
    return std::string("\xFF") + static_cast<char>(marker) + Be16(static_cast<unsigned>(body.size() + 2)) + body;
}

struct Entry {
    // Tiff writes only the low 16 bits of value, which suits a SHORT; wider types need OneEntry.
    unsigned tag, type, count, value;
};

// A TIFF block whose IFD0 holds the given entries, in either byte order.
std::string Tiff(bool big_endian, std::initializer_list<Entry> entries, unsigned ifd_offset = 8)
{
    const auto u16 = [&](unsigned v) { return big_endian ? Be16(v) : Le16(v); };
    const auto u32 = [&](unsigned v) {
        return big_endian ? Be16(v >> 16) + Be16(v & 0xFFFF) : Le16(v & 0xFFFF) + Le16(v >> 16);
    };
    // The directory is always written at byte 8, straight after this header. Another ifd_offset
    // changes only what the header claims, which is how the cases point outside the block or at
    // its last byte: with one entry the block is 8 + 2 + 12 + 4 = 26 bytes, so offset 25 leaves
    // one byte for a two-byte count.
    std::string tiff = std::string(big_endian ? "MM" : "II") + u16(42) + u32(ifd_offset);
    tiff += u16(static_cast<unsigned>(entries.size()));
    // A SHORT sits in the first two bytes of the four-byte value field in both byte orders, so the
    // zero filler comes second even in a big-endian block.
    for (const Entry& e : entries)
        tiff += u16(e.tag) + u16(e.type) + u32(e.count) + u16(e.value) + u16(0);
    // A next-directory offset of 0 ends the chain after IFD0.
    return tiff + u32(0);
}

std::string Exif(const std::string& tiff)
{
    return Segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

const std::string kSoi("\xFF\xD8", 2);
const std::string kJfif = Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
const std::string kScan = Segment(0xDA, std::string("\1\1\0\0\x3F\0", 6)) + "\x12\x34\xFF\xD9";
// An entry with another tag, put first so that the reader has to step over it to reach the
// orientation.
const Entry kWidth = {0x0100, 3, 1, 640};

TEST(ReadExifOrientation, FindsTheTagOrAnswersAsStored)
{
    // Some cases turn on exact sizes. The padded IFD0 starts at 12, the 8-byte header plus "pad!".
    // Cutting the block to 20 bytes keeps the value 6 at bytes 18 and 19 but not the entry's end
    // at 22, so the answer is 1. The file cut at 30 bytes has 12 bytes before the TIFF block and
    // stops just short of the value.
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

// One orientation entry of any type: its 4-byte value field as the file
// stores it, and bytes after the directory (at offset 26) that the field may
// point to.
std::string OneEntry(bool big_endian, unsigned type, unsigned count, const std::string& field,
                     const std::string& after = "")
{
    const auto u16 = [&](unsigned v) { return big_endian ? Be16(v) : Le16(v); };
    const auto u32 = [&](unsigned v) {
        return big_endian ? Be16(v >> 16) + Be16(v & 0xFFFF) : Le16(v & 0xFFFF) + Le16(v >> 16);
    };
    // The field must be exactly four bytes, already in the block's byte order; then 8 + 2 + 12 + 4
    // puts the trailing bytes at 26, the offset the cases store.
    return std::string(big_endian ? "MM" : "II") + u16(42) + u32(8) + u16(1) + u16(0x0112) + u16(type) + u32(count) +
           field + u32(0) + after;
}

// The types and counts that ImageMagick and Pillow both turn a photo by, and
// those that either leaves as stored (each checked with a file of its own).
TEST(ReadExifOrientation, TakesTheEntryTypesBothReferencesTake)
{
    const std::string zero2("\0\0", 2);
    const std::string zero3("\0\0\0", 3);
    // Values of up to four bytes lie in the field itself, longer ones at the offset it holds. A
    // RATIONAL counts here only over a denominator of 1, so 12/2 gives 1 rather than 6. LONG 65542
    // is 65536 + 6 and would pass for 6 if cut to 16 bits. Offset 30 is exactly the end of a
    // 30-byte block, and 0x80000000 SHORTs take 2^32 bytes, which is 0 in 32-bit arithmetic.
    struct Case {
        bool big_endian;
        unsigned type, count;
        std::string field, after;
        int expected;
        const char* what;
    } const cases[] = {
        {false, 3, 1, Le16(6) + zero2, "", 6, "SHORT"},
        {false, 4, 1, Le16(6) + zero2, "", 6, "LONG"},
        {true, 4, 1, zero2 + Be16(7), "", 7, "LONG, big-endian"},
        {false, 9, 1, Le16(6) + zero2, "", 6, "SLONG"},
        {true, 9, 1, zero2 + Be16(8), "", 8, "SLONG, big-endian"},
        {false, 8, 1, Le16(5) + zero2, "", 5, "SSHORT"},
        {true, 8, 1, Be16(3) + zero2, "", 3, "SSHORT, big-endian"},
        {false, 6, 1, "\x06" + zero3, "", 6, "SBYTE"},
        {false, 3, 2, Le16(6) + Le16(3), "", 6, "two SHORTs: the first"},
        {false, 6, 4, std::string("\x02\x03\x03\x03"), "", 2, "four SBYTEs: the first"},
        {false, 4, 2, Le16(26) + zero2, Le16(6) + zero2 + Le16(3) + zero2, 6, "two LONGs at an offset"},
        {true, 9, 3, zero2 + Be16(26), zero2 + Be16(5) + std::string(8, '\0'), 5, "three SLONGs at an offset"},
        {false, 5, 1, Le16(26) + zero2, Le16(6) + zero2 + Le16(1) + zero2, 6, "RATIONAL 6/1"},
        {false, 10, 1, Le16(26) + zero2, Le16(8) + zero2 + Le16(1) + zero2, 8, "SRATIONAL 8/1"},
        {false, 5, 1, Le16(26) + zero2, Le16(12) + zero2 + Le16(2) + zero2, 1, "RATIONAL 12/2"},
        {false, 5, 1, Le16(26) + zero2, Le16(6) + zero2 + Le16(2) + zero2, 1, "RATIONAL 6/2"},
        {false, 1, 1, "\x06" + zero3, "", 1, "BYTE"},
        {false, 2, 2, std::string("6\0", 2) + zero2, "", 1, "ASCII"},
        {false, 7, 1, "\x06" + zero3, "", 1, "UNDEFINED"},
        {false, 11, 1, std::string("\0\0\xC0\x40", 4), "", 1, "FLOAT 6.0"},
        {false, 4, 0, Le16(6) + zero2, "", 1, "LONG, no value"},
        {false, 9, 1, std::string("\xFA\xFF\xFF\xFF", 4), "", 1, "SLONG -6"},
        {false, 8, 1, std::string("\xFE\xFF", 2) + zero2, "", 1, "SSHORT -2"},
        {false, 4, 1, Le16(6) + Le16(1), "", 1, "LONG 65542"},
        {false, 4, 2, Le16(30) + zero2, Le16(6) + zero2, 1, "values past the block"},
        {false, 4, 2, std::string("\xFC\xFF\xFF\xFF", 4), "", 1, "offset near 2^32"},
        {false, 3, 0x80000000u, Le16(26) + zero2, Le16(6), 1, "a count whose size overflows"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(kSoi + Exif(OneEntry(c.big_endian, c.type, c.count, c.field, c.after)) + kScan), c.expected)
            << c.what;
    }
}

// An entry count far beyond the block must not walk past it.
TEST(ReadExifOrientation, EntryCountBeyondTheBlockStopsAtItsEnd)
{
    std::string tiff = Tiff(false, {kWidth, {0x0112, 3, 1, 6}});
    // Bytes 8 and 9 hold the entry count, which becomes 65535 while only two entries exist.
    tiff[8] = '\xFF';
    tiff[9] = '\xFF';
    EXPECT_EQ(Read(kSoi + Exif(tiff) + kScan), 6);
    // 22 bytes end right after the first entry (10 + 12), and no scan follows, so the orientation
    // entry is gone and the file stops there too.
    EXPECT_EQ(Read(kSoi + Exif(tiff.substr(0, 22))), 1);
}

}  // namespace
