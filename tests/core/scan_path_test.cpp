/*
 * Checks how ScanPath turns one search pattern into a file path and a subfolder pattern for each
 * item name. Every test calls SetPattern first, because the other two calls build on the prefix it
 * leaves. Text is limited to 1023 characters, and each call meets that limit differently:
 * SetPattern answers 0, FilePath cuts the text, and SubfolderPattern returns null.
 */
#include "files/scan_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The pattern lives in a block of exactly its own size, so AddressSanitizer
// reports any read past its NUL.
std::unique_ptr<char[]> Exact(const std::string& text)
{
    std::unique_ptr<char[]> block(new char[text.size() + 1]);
    std::memcpy(block.get(), text.c_str(), text.size() + 1);
    return block;
}

TEST(ScanPath, ThePrefixIsThePatternWithoutItsFinalStar)
{
    // Only a star in last place is dropped: "*.spi" stays whole and the name follows it. An empty
    // pattern leaves an empty prefix.
    const struct {
        const char* pattern;
        const char* name;
        const char* file;
        const char* subfolder;
    } cases[] = {
        {"C:\\pics\\*", "a.jpg", "C:\\pics\\a.jpg", "C:\\pics\\a.jpg\\*"},
        {"C:\\pics\\\\*", "a", "C:\\pics\\\\a", "C:\\pics\\\\a\\*"},  // a doubled backslash stays
        {"C:\\pics\\*.spi", "x.spi", "C:\\pics\\*.spix.spi", "C:\\pics\\*.spix.spi\\*"},
        {"*", "a", "a", "a\\*"},
        {"", "a", "a", "a\\*"},
    };
    for (const auto& c : cases) {
        ScanPath path;
        auto pattern = Exact(c.pattern);
        ASSERT_EQ(path.SetPattern(pattern.get()), 1) << c.pattern;
        EXPECT_STREQ(path.FilePath(c.name), c.file);
        EXPECT_STREQ(path.SubfolderPattern(c.name), c.subfolder);
        EXPECT_STREQ(path.FilePath(c.name), c.file);  // each item starts again from the prefix
    }
}

TEST(ScanPath, APatternOf1024CharactersOrMoreIsNotSearched)
{
    ScanPath path;
    EXPECT_EQ(path.SetPattern(Exact(std::string(1023, 'p')).get()), 1);
    EXPECT_EQ(path.SetPattern(Exact(std::string(1024, 'p')).get()), 0);
    EXPECT_EQ(path.SetPattern(Exact(std::string(5000, 'p')).get()), 0);
}

TEST(ScanPath, AFilePathIsCutAt1023Characters)
{
    const std::string prefix(900, 'f');
    const struct {
        size_t name_length;
        // 900 + 123 just fits; a 124th name character is lost.
        size_t expected_length;
    } cases[] = {{100, 1000}, {123, 1023}, {124, 1023}, {255, 1023}};
    for (const auto& c : cases) {
        ScanPath path;
        // The pattern's block is freed when this statement ends, so the later calls pass only if
        // ScanPath keeps its own copy.
        ASSERT_EQ(path.SetPattern(Exact(prefix + "*").get()), 1);
        const std::string name(c.name_length, 'n');
        const std::string file = path.FilePath(Exact(name).get());
        EXPECT_EQ(file.size(), c.expected_length) << c.name_length;
        EXPECT_EQ(file, (prefix + name).substr(0, c.expected_length));
    }
}

TEST(ScanPath, ASubfolderPatternThatWouldBeCutIsRefused)
{
    const std::string prefix(1000, 'f');
    ScanPath path;
    ASSERT_EQ(path.SetPattern(Exact(prefix + "*").get()), 1);
    // 1000 + 21 + 2 for the backslash and star makes 1023; one more name character would overflow.
    const std::string fits = path.SubfolderPattern(std::string(21, 'n').c_str());
    EXPECT_EQ(fits.size(), 1023u);
    EXPECT_EQ(fits.substr(1019), "nn\\*");
    EXPECT_EQ(path.SubfolderPattern(std::string(22, 'n').c_str()), nullptr);
    // A full prefix leaves room for no name at all.
    ASSERT_EQ(path.SetPattern(Exact(std::string(1023, 'f')).get()), 1);
    // Even an empty name needs two more characters, for the backslash and star.
    EXPECT_EQ(path.SubfolderPattern(""), nullptr);
    EXPECT_STREQ(path.FilePath("n"), std::string(1023, 'f').c_str());
}

}  // namespace
