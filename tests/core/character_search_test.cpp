#include "common/character_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/byte_string.h"
#include "tests/support/shift_jis_lead_bytes.h"

namespace {

const LeadByteTable kSingleByte;
const LeadByteTable kShiftJis = ShiftJisLeadBytes();

struct LastCase {
    const char* path;
    int shift_jis;  // offset of the last backslash character, or -1
};

// The module folder and a plug-in's name both cut at the last backslash.
// clang-format off
const LastCase kLastBackslash[] = {
    {"C:\\\x8e\xca\x90\x5e\x95\x5c\x8e\xa6.scr", 2},                      // C:\写真表示.scr
    {"C:\\saver\\\x8e\xca\x90\x5e\x95\x5c\x8e\xa6.scr", 8},               // C:\saver\写真表示.scr
    {"C:\\spi\\\x95\x5c.spi", 6},                       // C:\spi\表.spi
    {"C:\\\x83\x5c\\\x94\x5c.spi", 5},                        // C:\ソ\能.spi
    {"\x95\x5c", -1},                                   // 表: no backslash at all
    {"C:\\x\\", 4},
    {"C:\\x\x95", 2},                               // a lone lead byte at the end
};
// clang-format on

TEST(CharacterSearch, LastBackslashIsARealOne)
{
    for (const LastCase& c : kLastBackslash) {
        const char* const found = FindLastCharacter(c.path, '\\', kShiftJis);
        EXPECT_EQ(found != nullptr ? found - c.path : -1, c.shift_jis) << c.path;
        // A single-byte code page cuts at the last 0x5C byte, as strrchr does.
        EXPECT_EQ(FindLastCharacter(c.path, '\\', kSingleByte), std::strrchr(c.path, '\\')) << c.path;
    }
}

TEST(CharacterSearch, SeparatorsOnlyWhereACharacterStarts)
{
    // |ポ|ボ|: bytes 7C 83 7C 7C 83 7B 7C; ポ's second byte is no separator.
    const char text[] = "|\x83\x7c|\x83\x7b|";
    const char* const last = text + std::strlen(text);
    EXPECT_EQ(CountCharacter(text, '|', last, kShiftJis), 3);
    EXPECT_EQ(CountChar(text, '|', last), 4);
    EXPECT_EQ(CountCharacter(text, '|', last, kSingleByte), 4);
    EXPECT_EQ(FindCharacter(text + 1, '|', last, kShiftJis), text + 3);
    EXPECT_EQ(FindCharacter(text + 1, '|', last, kSingleByte), text + 2);
    EXPECT_EQ(FindCharacter(text + 7, '|', last, kShiftJis), nullptr);
    EXPECT_EQ(CountCharacter(text + 1, '|', text, kShiftJis), 0);  // last before p
    // The NUL itself can be asked for; it is the string's last character.
    EXPECT_EQ(FindCharacter(text, '\0', last, kShiftJis), last);
}

TEST(CharacterSearch, LoneLeadByteBeforeTheEndStandsAlone)
{
    // a, then 0x95 with only the NUL after it: the range's last character.
    const char text[] = "a\x95";
    const char* const last = text + std::strlen(text);
    EXPECT_EQ(NextCharacter(text + 1, last, kShiftJis), text + 2);
    EXPECT_EQ(FindCharacter(text, '\0', last, kShiftJis), last);
    // A range that ends on a lead byte reads nothing after it.
    const char pair[] = "\x95\x5c";
    EXPECT_EQ(NextCharacter(pair, pair, kShiftJis), pair + 1);
    EXPECT_EQ(NextCharacter(pair, pair + 1, kShiftJis), pair + 2);
}

struct TermCase {
    const char* text;
    const char* term;
    int shift_jis;  // offset, or -1
    int single_byte;  // strstr's answer
};

// clang-format off
const TermCase kTerms[] = {
    {"\\\x95\x5c" "a.jpg", "\\a", -1, 2},          // 表's 0x5C and a
    {"\\\x82\x9f\x82\xa0.jpg", "\x9f\x82", -1, 2},  // ぁあ hides 氓 in its middle
    {"\\\x82\x9f\x82\xa0\x9f\x82.jpg", "\x9f\x82", 5, 2},  // the true one, not the false one before it
    {"\\\x95\x5c\\", "\x95\x5c", 1, 1},       // a whole character
    {"\\\x95\x5c\\", "\x95\x5c\\", 1, 1},
    {"x\x95\x5c", "x", 0, 0},
    {"x\x95\x5c", "x\x95", -1, 0},        // the term's last byte starts 表
    {"x\x95", "x\x95", 0, 0},         // both end in a lone lead byte
    {"ab", "", 0, 0},                             // an empty term occurs at the start
    {"", "", 0, 0},
    {"", "a", -1, -1},
    {"abc", "abcd", -1, -1},
};
// clang-format on

TEST(CharacterSearch, TermsMatchWholeCharacters)
{
    for (const TermCase& c : kTerms) {
        const std::string text(c.text);  // an exact heap block for AddressSanitizer
        const char* const found = FindTerm(text.c_str(), c.term, kShiftJis);
        EXPECT_EQ(found != nullptr ? found - text.c_str() : -1, c.shift_jis) << c.text << " / " << c.term;
        const char* const single = FindTerm(text.c_str(), c.term, kSingleByte);
        EXPECT_EQ(single, std::strstr(text.c_str(), c.term)) << c.text << " / " << c.term;
        EXPECT_EQ(single != nullptr ? single - text.c_str() : -1, c.single_byte) << c.text << " / " << c.term;
    }
}

}  // namespace
