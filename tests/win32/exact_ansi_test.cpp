#include "common/exact_ansi.h"

#include <gtest/gtest.h>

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

TEST(ExactAnsi, TooSmallABufferDoesNotFit)
{
    char out[3] = {};
    EXPECT_EQ(0, ToExactCodePage(932, L"\u5199\u771f", out, sizeof out));
    EXPECT_EQ(0, ToExactCodePage(CP_UTF8, L"\ud55c", out, sizeof out));
}

}  // namespace
