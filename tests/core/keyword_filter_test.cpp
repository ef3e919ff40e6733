#include "slideshow/keyword_expression.h"
#include "slideshow/path_keywords.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/shift_jis_lead_bytes.h"

namespace {

const LeadByteTable kSingleByte;
const LeadByteTable kShiftJis = ShiftJisLeadBytes();

struct Case {
    const char* ok;
    const char* ng;
    const char* path;
    int expected;
};

// Paths as the scanner builds them below the picture folder D:\pics.
const Case kCases[] = {
    // Both expressions empty: everything passes.
    {"", "", "D:\\pics\\a.jpg", 1},
    // Case-sensitive substrings, in folder or file names.
    {"cat", "", "D:\\pics\\cats\\tom.jpg", 1},
    {"cat", "", "D:\\pics\\pets\\bobcat.png", 1},
    {"cat", "", "D:\\pics\\Cats\\tom.jpg", -1},
    {".jpg", "", "D:\\pics\\x.jpg", 1},
    {".jpg", "", "D:\\pics\\x.JPG", -1},
    // Alternatives.
    {"cat|dog", "", "D:\\pics\\dog.jpg", 1},
    {"cat|dog", "", "D:\\pics\\cat.jpg", 1},
    {"cat|dog", "", "D:\\pics\\cow.jpg", -1},
    // Terms: all of them, anywhere, in any order.
    {"cat&2005", "", "D:\\pics\\2005\\cat.jpg", 1},
    {"cat&2005", "", "D:\\pics\\cat2005.jpg", 1},
    {"cat&2005", "", "D:\\pics\\cat\\2004.jpg", -1},
    // '&' binds tighter than '|'.
    {"a&b|c", "", "D:\\pics\\ab.jpg", 1},
    {"a&b|c", "", "D:\\pics\\c.png", 1},
    {"a&b|c", "", "D:\\pics\\a.png", -1},
    // A backslash in a term marks a folder boundary, also at the top level.
    {"\\cats\\", "", "D:\\pics\\cats\\tom.jpg", 1},
    {"\\cats\\", "", "D:\\pics\\2005\\cats\\tom.jpg", 1},
    {"\\cats\\", "", "D:\\pics\\bobcats\\tom.jpg", -1},
    {"\\cats\\", "", "D:\\pics\\cats.jpg", -1},
    // NG words win over OK words.
    {"", "private", "D:\\pics\\private\\a.jpg", -1},
    {"a", "private", "D:\\pics\\myprivate\\a.jpg", -1},
    {"", "private", "D:\\pics\\public\\a.jpg", 1},
    // Empty alternatives in OK let everything pass.
    {"|cat", "", "D:\\pics\\x.jpg", 1},
    {"cat|", "", "D:\\pics\\x.jpg", 1},
    {"cat||dog", "", "D:\\pics\\x.jpg", 1},
    // ... and in NG reject everything.
    {"", "x|", "D:\\pics\\y.jpg", -1},
    {"", "|", "D:\\pics\\y.jpg", -1},
    // Empty terms always occur.
    {"a&", "", "D:\\pics\\a.jpg", 1},
    {"a&", "", "D:\\pics\\b.jpg", -1},
    {"&a", "", "D:\\pics\\a.jpg", 1},
    {"a&&b", "", "D:\\pics\\ab.jpg", 1},
    {"&", "", "D:\\pics\\b.jpg", 1},
    {"", "&", "D:\\pics\\b.jpg", -1},
    // Spaces are part of a term.
    {" cat", "", "D:\\pics\\a cat.jpg", 1},
    {" cat", "", "D:\\pics\\acat.jpg", -1},
    {"cat ", "", "D:\\pics\\cat.jpg", -1},
    // The picture folder's own name is never tested.
    {"pics", "", "D:\\pics\\a.jpg", -1},
    {"", "pics", "D:\\pics\\a.jpg", 1},
    {"pics", "", "D:\\pics\\pics\\a.jpg", 1},
};

TEST(PathKeywords, Examples)
{
    // Text without double-byte characters reads the same in every code page.
    for (const LeadByteTable* lead : {&kSingleByte, &kShiftJis}) {
        for (const Case& c : kCases) {
            EXPECT_EQ(TestPathKeywords(c.path, "D:\\pics", c.ok, c.ng, *lead), c.expected)
                << "OK '" << c.ok << "' NG '" << c.ng << "' path " << c.path;
        }
    }
}

struct CodePageCase {
    const char* ok;
    const char* ng;
    const char* path;
    int shift_jis;  // read as Shift-JIS characters
    int single_byte;  // the same bytes in a single-byte code page: byte by byte
};

// Shift-JIS expressions and paths below D:\pics, each read under both
// tables. The comments give the characters; the bytes are in the literals.
// clang-format off
const CodePageCase kCodePageCases[] = {
    // ポスター ends its first character in 0x7C: one word, not "\x83" | "スター".
    {"\x83\x7c\x83\x58\x83\x5e\x81\x5b", "", "D:\\pics\\\x83\x7c\x83\x58\x83\x5e\x81\x5b\\a.jpg", 1, 1},
    {"\x83\x7c\x83\x58\x83\x5e\x81\x5b", "", "D:\\pics\\\x83\x5c\\a.jpg", -1, 1},
    {"\x83\x7c\x83\x58\x83\x5e\x81\x5b", "", "D:\\pics\\x\\a.jpg", -1, -1},
    // NG ポ is no empty alternative that rejects everything.
    {"", "\x83\x7c", "D:\\pics\\cat.jpg", 1, -1},
    {"", "\x83\x7c", "D:\\pics\\\x83\x7c\\cat.jpg", -1, -1},
    // The "&" after ポ ends that character's term, not an alternative "&x".
    {"\x83\x7c&x", "", "D:\\pics\\x.jpg", -1, 1},
    {"\x83\x7c&x", "", "D:\\pics\\\x83\x7cx.jpg", 1, 1},
    {"\x83\x7b&\x83\x5b", "", "D:\\pics\\\x83\x7b\\\x83\x5b.jpg", 1, 1},
    {"\x94\x5c|\x8f\x5c", "", "D:\\pics\\\x8f\x5c.jpg", 1, 1},
    // A term does not match across a character and a backslash: 表 ends in 0x5C.
    {"\\a", "", "D:\\pics\\\x95\x5c" "a.jpg", -1, 1},
    {"\\a", "", "D:\\pics\\x\\a.jpg", 1, 1},
    {"", "\x95\x5c\\", "D:\\pics\\\x95\x5c\\a.jpg", -1, -1},
    {"", "\x95\x5c\\", "D:\\pics\\\x95\x5c" "a.jpg", 1, 1},
    // ...nor across two characters: the bytes of ぁあ hold 氓 in their middle.
    {"\x9f\x82", "", "D:\\pics\\\x82\x9f\x82\xa0.jpg", -1, 1},
    {"\x9f\x82", "", "D:\\pics\\\x9f\x82.jpg", 1, 1},
    // A whole character matches at a true boundary, in a folder or a file name.
    {"\x95\x5c", "", "D:\\pics\\\x95\x5c\\a.jpg", 1, 1},
    {"\x95\x5c", "", "D:\\pics\\\x8e\xca\x90\x5e\x95\x5c\x8e\xa6.jpg", 1, 1},
    {"\\\x83\x5c\\", "", "D:\\pics\\\x8e\xca\x90\x5e\x95\x5c\\\x83\x5c\\b.jpg", 1, 1},
    {"\\\x83\x5c\\", "", "D:\\pics\\\x83\x5c\x83\x5c.jpg", -1, -1},
    {"\\\x83\x5c", "", "D:\\pics\\\x95\x5c\x83\x5c.jpg", -1, 1},
    // A lone lead byte at the end of an expression or of a path is a character.
    {"cat|\x95", "", "D:\\pics\\x\x95", 1, 1},
    {"cat|\x95", "", "D:\\pics\\\x95\x5c.jpg", -1, 1},
    {"a\x95", "", "D:\\pics\\a\x95", 1, 1},
    {"a\x95", "", "D:\\pics\\a\x95\x5c.jpg", -1, 1},
};
// clang-format on

TEST(PathKeywords, ShiftJisByCharacterSingleByteByByte)
{
    for (const CodePageCase& c : kCodePageCases) {
        EXPECT_EQ(TestPathKeywords(c.path, "D:\\pics", c.ok, c.ng, kShiftJis), c.shift_jis)
            << "Shift-JIS: OK '" << c.ok << "' NG '" << c.ng << "' path " << c.path;
        EXPECT_EQ(TestPathKeywords(c.path, "D:\\pics", c.ok, c.ng, kSingleByte), c.single_byte)
            << "single byte: OK '" << c.ok << "' NG '" << c.ng << "' path " << c.path;
    }
}

TEST(PathKeywords, PictureFolderEndingInATrailByteOfBackslash)
{
    // D:\写真表 ends in 0x5C; the relative part still starts after it, at
    // the scanner's real backslash.
    const char folder[] = "D:\\\x8e\xca\x90\x5e\x95\x5c";
    const char path[] = "D:\\\x8e\xca\x90\x5e\x95\x5c\\\x83\x5c\\b.jpg";
    EXPECT_EQ(TestPathKeywords(path, folder, "\\\x83\x5c\\", "", kShiftJis), 1);
    EXPECT_EQ(TestPathKeywords(path, folder, "\x95\x5c", "", kShiftJis), -1);
    EXPECT_EQ(TestPathKeywords(path, folder, "", "\x83\x5c", kShiftJis), -1);
}

TEST(PathKeywords, TrailingBackslashOnThePictureFolder)
{
    // The module-folder default ends in a backslash; the scanner then doubles
    // it, and the relative part again starts with exactly one.
    const char folder[] = "C:\\saver\\";
    const char path[] = "C:\\saver\\\\cats\\tom.jpg";
    EXPECT_EQ(TestPathKeywords(path, folder, "\\cats\\", "", kSingleByte), 1);
    EXPECT_EQ(TestPathKeywords(path, folder, "saver", "", kSingleByte), -1);
    EXPECT_EQ(TestPathKeywords(path, folder, "\\\\", "", kSingleByte), -1);
}

TEST(PathKeywords, PathShorterThanTheFolderIsNotReadPastItsEnd)
{
    const std::string folder(1023, 'f');
    const std::string path(500, 'f');  // in an exact-size block for ASan
    EXPECT_EQ(TestPathKeywords(path.c_str(), folder.c_str(), "", "", kShiftJis), 1);
    EXPECT_EQ(TestPathKeywords(path.c_str(), folder.c_str(), "f", "", kShiftJis), -1);
}

TEST(KeywordExpression, MatchAllTermsCountsEveryTerm)
{
    EXPECT_EQ(MatchAllTerms("abc", "a&b&c", kSingleByte), 1);
    EXPECT_EQ(MatchAllTerms("abc", "a&x&c", kSingleByte), 0);
    EXPECT_EQ(MatchAllTerms("abc", "a&b&", kSingleByte), 1);
    EXPECT_EQ(MatchAllTerms("", "&", kSingleByte), 1);
    EXPECT_EQ(MatchAllTerms("", "a&", kSingleByte), 0);
}

TEST(KeywordExpression, LongestExpressionsFitTheScratchBuffers)
{
    // 1023-byte expressions (the settings fields' limit), as one alternative,
    // as one term among two, and as many tiny pieces.
    const std::string text(2000, 'a');
    const std::string one(1023, 'a');
    EXPECT_EQ(MatchExpression(text.c_str(), one.c_str(), kShiftJis), 1);
    const std::string two = std::string(511, 'a') + "&" + std::string(511, 'b');
    EXPECT_EQ(MatchExpression(text.c_str(), two.c_str(), kShiftJis), 0);
    std::string many;
    while (many.size() + 2 <= 1023)
        many += "b|";
    many += "a";
    EXPECT_EQ(MatchExpression(text.c_str(), many.c_str(), kShiftJis), 1);
    EXPECT_EQ(MatchExpression("b", std::string(1023, '|').c_str(), kShiftJis), 1);
}

}  // namespace
