#include "plugins/extension_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/shift_jis_lead_bytes.h"

namespace {

const LeadByteTable kSingleByte;
const LeadByteTable kShiftJis = ShiftJisLeadBytes();

// The list lives in a block of exactly kExtensionListSize bytes, so
// AddressSanitizer reports any write past it.
std::unique_ptr<char[]> EmptyList()
{
    std::unique_ptr<char[]> list(new char[kExtensionListSize]);
    std::memset(list.get(), 0, kExtensionListSize);
    return list;
}

std::string Build(const std::vector<std::string>& pieces, const LeadByteTable& lead = kSingleByte)
{
    auto list = EmptyList();
    for (const std::string& piece : pieces)
        AppendExtensionPiece(list.get(), piece.c_str());
    RemoveSeparators(list.get(), lead);
    return list.get();
}

TEST(ExtensionList, PiecesRunTogetherWithoutTheSeparatorsBeforeAsterisks)
{
    struct Case {
        std::vector<std::string> pieces;
        const char* expected;
    } const cases[] = {
        {{"*.jpg;*.jpeg", "*.jpe"}, "*.jpg*.jpeg*.jpe"},
        {{"*.bmp, *.dib"}, "*.bmp,*.dib"},  // only the space goes
        {{"*.png"}, "*.png"},
        {{}, ""},
        {{"*.a;*.b;c"}, "*.a*.bc"},  // every later ';' goes with the first
        {{";*.a;*.b"}, ";*.a*.b"},  // the byte before the first '*' stays
        {{"*.j2k2*.jp2"}, "*.j2k2*.jp2"},  // a digit is no separator
        {{"*.gif\x81*.x"}, "*.gif\x81*.x"},  // nor a byte from 0x80 up
        {{"*.tif", "|*.tiff"}, "*.tif|*.tiff"},  // '|' (0x7C) is no separator either
    };
    // Lists without double-byte characters read the same in every code page.
    for (const LeadByteTable* lead : {&kSingleByte, &kShiftJis}) {
        for (const Case& c : cases)
            EXPECT_EQ(Build(c.pieces, *lead), c.expected) << (c.pieces.empty() ? "" : c.pieces[0]);
    }
}

TEST(ExtensionList, ShiftJisSecondBytesAreNoSeparators)
{
    struct Case {
        std::vector<std::string> pieces;
        const char* shift_jis;
        const char* single_byte;  // the same bytes, byte by byte
    } const cases[] = {
        // *.ソ then *.jpg: ソ ends in 0x5C, a separator byte on its own.
        {{"*.\x83\x5c", "*.jpg"}, "*.\x83\x5c*.jpg", "*.\x83*.jpg"},
        // ー ends in 0x5B; the second ー goes too when read byte by byte.
        {{"*.\x81\x5b", "*.\x81\x5b\x81\x5b"}, "*.\x81\x5b*.\x81\x5b\x81\x5b", "*.\x81*.\x81\x81"},
        // A real ';' after a double-byte extension still goes, and only it.
        {{"*.\x95\x5c;*.\x83\x5c;*.x"}, "*.\x95\x5c*.\x83\x5c*.x", "*.\x95\x5c*.\x83*.x"},
        // A double-byte character right after a removed separator's asterisk
        // is passed over whole.
        {{"*.a;*\x83\x5c*.b"}, "*.a*\x83\x5c*.b", "*.a*\x83*.b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Build(c.pieces, kShiftJis), c.shift_jis) << c.pieces[0];
        EXPECT_EQ(Build(c.pieces, kSingleByte), c.single_byte) << c.pieces[0];
    }
}

TEST(ExtensionList, PiecesThatDoNotFitAreLeftOutWhole)
{
    auto list = EmptyList();
    const std::string big(1500, 'x');
    EXPECT_EQ(AppendExtensionPiece(list.get(), big.c_str()), 1);
    EXPECT_EQ(AppendExtensionPiece(list.get(), big.c_str()), 1);
    EXPECT_EQ(AppendExtensionPiece(list.get(), big.c_str()), 0);
    EXPECT_EQ(std::strlen(list.get()), 3000u);

    // Exactly the room that is left (3999 characters and the NUL) still fits.
    const std::string rest(kExtensionListSize - 1 - 3000, 'y');
    EXPECT_EQ(AppendExtensionPiece(list.get(), rest.c_str()), 1);
    EXPECT_EQ(std::strlen(list.get()), static_cast<size_t>(kExtensionListSize - 1));
    EXPECT_EQ(AppendExtensionPiece(list.get(), "z"), 0);
    EXPECT_EQ(AppendExtensionPiece(list.get(), ""), 1);
    EXPECT_EQ(list[kExtensionListSize - 2], 'y');
}

TEST(ExtensionList, FullListOfSeparatedPatternsLosesEverySeparator)
{
    auto list = EmptyList();
    while (AppendExtensionPiece(list.get(), "*.ab;") == 1) {
    }
    RemoveSeparators(list.get(), kShiftJis);
    const std::string result = list.get();
    // 799 pieces of five bytes fit; every ';' goes, the one after the last '*' too.
    EXPECT_EQ(result.size(), 799u * 4);
    EXPECT_EQ(result.find(';'), std::string::npos);
    EXPECT_EQ(result.substr(0, 8), "*.ab*.ab");
}

TEST(ReplaceAll, ReplacesEveryOccurrenceToTheEnd)
{
    // clang-format off
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
        int result;
    } const cases[] = {
        {"a,b,c", ",", "", "abc", 1},
        {"abc", "x", "", "abc", 0},
        {"aaaa", "aa", "b", "bb", 1},  // non-overlapping, from the left
        {"aaa", "aa", "", "a", 1},
        {"ab", "b", "xyz", "axyz", 1},  // longer replacement, the buffer has room
        {"a;b", ";", nullptr, "ab", 1},
        {"", ";", "", "", 0},
        {"abc", "", "x", "abc", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        char buffer[32] = {};
        std::strcpy(buffer, c.text);
        EXPECT_EQ(ReplaceAll(buffer, c.pattern, c.replacement, kSingleByte), c.result) << c.text;
        EXPECT_STREQ(buffer, c.expected) << c.text;
    }
}

TEST(ReplaceAll, NullTextOrPatternReplacesNothing)
{
    char text[] = "abc";
    EXPECT_EQ(ReplaceAll(nullptr, "a", "", kSingleByte), 0);
    EXPECT_EQ(ReplaceAll(text, nullptr, "", kSingleByte), 0);
    EXPECT_STREQ(text, "abc");
}

TEST(MatchesExtensionList, ComparesTheExtensionWithEachSegment)
{
    struct Case {
        const char* path;
        const char* extensions;
        int expected;
    } const cases[] = {
        {"a.jpg", "*.jpg*.jpeg", 1},
        {"A.JPEG", "*.jpg*.jpeg", 1},
        {"b.jpgx", "*.jpg*.jpeg", 1},  // begins with the segment .jpg
        {"a.jp", "*.jpg*.jpeg", 0},  // the fourth character differs
        {"readme", "*.jpg*.jpeg", 0},  // no dot
        {"C:\\pics\\a.jpeg", "*.jpe", 1},
        {"C:\\my.pics\\readme", "*.pic", 1},  // the extension is .pics\readme
        {"C:\\my.pics\\readme", "*.jpg", 0},
        {"a.bmp", "*.bmp,*.dib", 0},  // the first segment is ".bmp,"
        {"a.dib", "*.bmp,*.dib", 1},
        {"a.jpg", "", 0},
        {"a.jpg", nullptr, 0},
        {"a.jpg", "jpg", 0},  // a list without a dot
        {".jpg", "*.jpg", 1},  // no dot after the first character: the whole path is the extension
        {".hidden", "*.jpg", 0},
        {"x.jpg", ".jpg", 1},  // a segment needs no asterisk in front
        {"", "*.jpg", 0},
        {"a.tar.gz", "*.gz", 1},  // the last dot counts
        {"a.gz.tar", "*.gz", 0},
        {"a.JPG", "*.Jpg", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesExtensionList(c.path, c.extensions), c.expected)
            << c.path << " / " << (c.extensions ? c.extensions : "(none)");
}

}  // namespace
