#include "slideshow/keyword_expression.h"
#include "slideshow/path_keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    for (const Case& c : kCases) {
        EXPECT_EQ(TestPathKeywords(c.path, "D:\\pics", c.ok, c.ng), c.expected)
            << "OK '" << c.ok << "' NG '" << c.ng << "' path " << c.path;
    }
}

TEST(PathKeywords, TrailingBackslashOnThePictureFolder)
{
    // The module-folder default ends in a backslash; the scanner then doubles
    // it, and the relative part again starts with exactly one.
    const char folder[] = "C:\\saver\\";
    const char path[] = "C:\\saver\\\\cats\\tom.jpg";
    EXPECT_EQ(TestPathKeywords(path, folder, "\\cats\\", ""), 1);
    EXPECT_EQ(TestPathKeywords(path, folder, "saver", ""), -1);
    EXPECT_EQ(TestPathKeywords(path, folder, "\\\\", ""), -1);
}

TEST(PathKeywords, PathShorterThanTheFolderIsNotReadPastItsEnd)
{
    const std::string folder(1023, 'f');
    const std::string path(500, 'f');  // in an exact-size block for ASan
    EXPECT_EQ(TestPathKeywords(path.c_str(), folder.c_str(), "", ""), 1);
    EXPECT_EQ(TestPathKeywords(path.c_str(), folder.c_str(), "f", ""), -1);
}

TEST(KeywordExpression, MatchAllTermsCountsEveryTerm)
{
    EXPECT_EQ(MatchAllTerms("abc", "a&b&c"), 1);
    EXPECT_EQ(MatchAllTerms("abc", "a&x&c"), 0);
    EXPECT_EQ(MatchAllTerms("abc", "a&b&"), 1);
    EXPECT_EQ(MatchAllTerms("", "&"), 1);
    EXPECT_EQ(MatchAllTerms("", "a&"), 0);
}

TEST(KeywordExpression, LongestExpressionsFitTheScratchBuffers)
{
    // 1023-byte expressions (the settings fields' limit), as one alternative,
    // as one term among two, and as many tiny pieces.
    const std::string text(2000, 'a');
    const std::string one(1023, 'a');
    EXPECT_EQ(MatchExpression(text.c_str(), one.c_str()), 1);
    const std::string two = std::string(511, 'a') + "&" + std::string(511, 'b');
    EXPECT_EQ(MatchExpression(text.c_str(), two.c_str()), 0);
    std::string many;
    while (many.size() + 2 <= 1023)
        many += "b|";
    many += "a";
    EXPECT_EQ(MatchExpression(text.c_str(), many.c_str()), 1);
    EXPECT_EQ(MatchExpression("b", std::string(1023, '|').c_str()), 1);
}

}  // namespace
