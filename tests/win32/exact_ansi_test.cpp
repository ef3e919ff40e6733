#include "common/exact_ansi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Conversion {
    const char* what;
    UINT code_page;
    const wchar_t* text;
    int fits;
    const char* bytes;  // what the platform writes when it fits
};

// The expected bytes are the code pages' own (Shift-JIS and UTF-8 tables),
// not anything this code produced.
// clang-format off
const Conversion kConversions[] = {
    {"Japanese in Shift-JIS, trail byte 0x5C", 932, L"\u5199\u771f\u8868", 1, "\x8e\xca\x90\x5e\x95\x5c"},
    {"Korean has no Shift-JIS form", 932, L"\ud55c.png", 0, ""},
    {"a fullwidth backslash is Shift-JIS's own character", 932, L"a\uff3cb", 1, "a\x81\x5f" "b"},
    {"a fullwidth backslash best-fits to '\\' in 1252", 1252, L"a\uff3cb", 0, ""},
    {"Western text in 1252", 1252, L"caf\u00e9", 1, "caf\xe9"},
    {"Japanese has no 1252 form", 1252, L"\u8868", 0, ""},
    {"Korean in a UTF-8 system code page", CP_UTF8, L"\ud55c.png", 1, "\xed\x95\x9c.png"},
    {"an emoji in UTF-8", CP_UTF8, L"\U0001f600", 1, "\xf0\x9f\x98\x80"},
    {"an unpaired surrogate has no UTF-8 form", CP_UTF8, L"a\xd800z", 0, ""},
};
// clang-format on

TEST(ExactAnsi, ConvertsOnlyWhatTheCodePageHoldsExactly)
{
    for (const Conversion& c : kConversions) {
        char out[64] = {};
        EXPECT_EQ(c.fits, ToExactCodePage(c.code_page, c.text, out, sizeof out)) << c.what;
        if (c.fits) {
            EXPECT_EQ(std::string(c.bytes), std::string(out)) << c.what;
        }
    }
}

// ASCII names take a shorter road; the platform's own conversion of the
// same text is the reference, in code pages of every kind.
TEST(ExactAnsi, AsciiComesOutAsThePlatformConvertsIt)
{
    const wchar_t* const texts[] = {L"", L"IMG_0001.JPG", L"a\\b|c&d~!\x7f", L"Z:\\pictures\\2026\\*"};
    const UINT code_pages[] = {932, 936, 949, 950, 1252, 1251, CP_UTF8};
    for (const UINT code_page : code_pages) {
        for (const wchar_t* text : texts) {
            char reference[64] = {};
            ASSERT_NE(0, WideCharToMultiByte(code_page, 0, text, -1, reference, sizeof reference, nullptr, nullptr));
            char out[64];
            std::memset(out, 0x55, sizeof out);
            EXPECT_EQ(1, ToExactCodePage(code_page, text, out, sizeof out)) << code_page;
            EXPECT_EQ(std::string(reference), std::string(out)) << code_page;
        }
    }
}

TEST(ExactAnsi, TooSmallABufferDoesNotFit)
{
    char out[3] = {};
    EXPECT_EQ(0, ToExactCodePage(932, L"\u5199\u771f", out, sizeof out));
    EXPECT_EQ(0, ToExactCodePage(CP_UTF8, L"\ud55c", out, sizeof out));
    EXPECT_EQ(0, ToExactCodePage(932, L"abc", out, sizeof out));
    EXPECT_EQ(1, ToExactCodePage(932, L"ab", out, sizeof out));
    EXPECT_EQ(std::string("ab"), std::string(out));
    // Given no room, the platform would answer with the size it needs.
    EXPECT_EQ(0, ToExactCodePage(932, L"\u8868", out, 0));
}

}  // namespace
