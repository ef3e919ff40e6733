#include "common/byte_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The haystack lives in a block of exactly its own size, so AddressSanitizer
// reports any read at or past `end`.
std::unique_ptr<char[]> Exact(const char* text, int* length)
{
    *length = static_cast<int>(std::strlen(text));
    std::unique_ptr<char[]> block(new char[*length]);
    std::memcpy(block.get(), text, *length);
    return block;
}

TEST(FindBytes, FindsFirstMatchAndReadsNothingPastEnd)
{
    // clang-format off
    struct Case {
        const char* text;
        const char* pattern;
        int expected;  // offset, or -1 for none
    } const cases[] = {
        {"abcabc", "bc", 1},
        {"abcabc", "abc", 0},
        {"xxxyz", "yz", 3},  // a match ending exactly at the last byte
        {"abc", "abcd", -1},  // pattern longer than the range
        {"abc", "cb", -1},
        {"a<OK>b", "<OK>", 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        int length = 0;
        auto block = Exact(c.text, &length);
        const char* found =
            FindBytes(block.get(), c.pattern, static_cast<int>(std::strlen(c.pattern)), block.get() + length);
        if (c.expected < 0)
            EXPECT_EQ(found, nullptr) << c.text << " / " << c.pattern;
        else
            EXPECT_EQ(found, block.get() + c.expected) << c.text << " / " << c.pattern;
    }
}

TEST(FindBytes, NoneForNullBeginOrEmptyPattern)
{
    const char text[] = "abc";
    EXPECT_EQ(FindBytes(static_cast<const char*>(nullptr), "a", 1, text + 3), nullptr);
    EXPECT_EQ(FindBytes(text, "", 0, text + 3), nullptr);
    EXPECT_EQ(FindBytes(text, "a", 1, text), nullptr);
}

TEST(CopyAtMost, StopsAtNulOrLimitAndTerminates)
{
    char out[8];
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(CopyAtMost(out, "abcdef", 3), out + 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(CopyAtMost(out, "ab", 5), out + 2);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(CopyAtMost(out, "abc", 0), out);
    EXPECT_STREQ(out, "");
}

TEST(FindCharCountChar, InclusiveRange)
{
    const char text[] = "a|b||c";
    const char* last = text + std::strlen(text);  // the NUL
    EXPECT_EQ(FindChar(text, '|', last), text + 1);
    EXPECT_EQ(FindChar(text + 2, '|', last), text + 3);
    EXPECT_EQ(FindChar(text, 'x', last), nullptr);
    EXPECT_EQ(FindChar(text, '\0', last), last);  // the last position counts
    EXPECT_EQ(CountChar(text, '|', last), 3);
    EXPECT_EQ(CountChar(text, 'c', text + 4), 0);
    EXPECT_EQ(CountChar(text + 3, '|', text + 1), 0);  // last before p
}

}  // namespace
