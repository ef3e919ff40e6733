/*
 * Checks how settings are read from tagged text, both as a whole through ReadSettingsText and one
 * element at a time through ReadTag. Exact holds the input without a terminator, so the reader has
 * to keep to the end pointer it is given. The first two tests run tables of whole files, one for
 * the text fields and one for the Fit number. The last two pin down what ReadTag does to the
 * caller's field when the element is absent or the value is too long.
 */
#include "settings/tag_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The bytes live in a block of exactly their own size, as the reader gets
// them from the file, so AddressSanitizer reports any read at or past `end`.
struct Exact {
    explicit Exact(const std::string& bytes) : size(bytes.size()), block(new char[bytes.size() ? bytes.size() : 1])
    {
        std::memcpy(block.get(), bytes.data(), bytes.size());
    }
    const char* begin() const { return block.get(); }
    // One past the last byte, and equal to begin() for empty input. No NUL is added here, so
    // string functions must not be used on the block.
    const char* end() const { return block.get() + size; }
    size_t size;
    std::unique_ptr<char[]> block;
};

// A file with the four text elements and no Fit, to show that Fit is found when it comes after
// them.
const char kFourLines[] = "<Plugin>P</Plugin>\r\n<Picture>D</Picture>\r\n<NG></NG>\r\n<OK></OK>\r\n";

// Takes a length because building a string from the bare literal would stop at the first NUL
// inside it.
std::string Bytes(const char* text, size_t length)
{
    return std::string(text, length);
}

TEST(ReadSettingsText, FindsEachElementAsTheFileFormatSays)
{
    const std::string long_value(1500, 'v');
    // Elements are looked for independently, so their order does not matter and one may lie inside
    // another. In "<NG>a<OK>b</OK>c</NG>" the first value is everything between the NG tags and
    // the second is "b". Without its own closing tag a value runs on to the end of the text, over
    // other elements' tags, which are still found for themselves. A NUL ends the value it stands
    // in but does not stop later elements from being read.
    const struct Case {
        const char* what;
        std::string file;
        const char* plugin;
        const char* picture;
        const char* ng;
        std::string ok;
    } cases[] = {
        {"empty file", "", "", "", "", ""},
        {"the four lines as written",
         "<Plugin>P:\\spi</Plugin>\r\n<Picture>D:\\photos</Picture>\r\n<NG>private</NG>\r\n<OK>cat</OK>\r\n", "P:\\spi",
         "D:\\photos", "private", "cat"},
        {"some elements only", "<NG>dog</NG>", "", "", "dog", ""},
        {"any order", "<OK>b</OK><Picture>a</Picture>", "", "a", "", "b"},
        {"tags are case-sensitive", "<ok>x</ok><Ok>y</Ok><OK >z</OK >", "", "", "", ""},
        {"whitespace and line breaks are part of the value", "<OK> x </OK><NG>\r\na\r\n</NG>", "", "", "\r\na\r\n",
         " x "},
        {"a missing closing tag runs to the end", "<NG>abc</OK>\r\n<OK>rest\r\n", "", "", "abc</OK>\r\n<OK>rest\r\n",
         "rest\r\n"},
        {"a closing tag at the very last byte", "<OK>last</OK>", "", "", "", "last"},
        {"an opening tag at the very last byte", "x<OK>", "", "", "", ""},
        {"a cut opening tag at the end", "<OK", "", "", "", ""},
        {"a value is cut at 1023 bytes", "<OK>" + long_value + "</OK>", "", "", "", long_value.substr(0, 1023)},
        {"an unterminated value is cut at 1023 bytes", "<OK>" + long_value, "", "", "", long_value.substr(0, 1023)},
        {"a NUL ends the value", Bytes("<OK>ab\0cd</OK><NG>n</NG>", 25), "", "", "n", "ab"},
        {"a NUL before the tag does not hide it", Bytes("\0\0<OK>x</OK>", 12), "", "", "", "x"},
        {"another element's opening tag inside a value", "<NG>a<OK>b</OK>c</NG>", "", "", "a<OK>b</OK>c", "b"},
        {"the first of two elements wins", "<OK>one</OK><OK>two</OK>", "", "", "", "one"},
        {"an empty element", "<Picture></Picture>", "", "", "", ""},
        {"a closing tag before the opening tag is not the end", "</OK><OK>v</OK>", "", "", "", "v"},
        {"Shift-JIS bytes pass unchanged", "<OK>\x82\xa0\x8c\x5c</OK>", "", "", "", "\x82\xa0\x8c\x5c"},
    };
    for (const Case& c : cases) {
        // New settings for each case, so a value from an earlier file cannot pass for one that was
        // read.
        Settings settings;
        const Exact bytes(c.file);
        ReadSettingsText(settings, bytes.begin(), bytes.end());
        EXPECT_STREQ(settings.plugin_folder, c.plugin) << c.what;
        EXPECT_STREQ(settings.picture_folder, c.picture) << c.what;
        EXPECT_STREQ(settings.ng_words, c.ng) << c.what;
        EXPECT_EQ(std::string(settings.ok_words), c.ok) << c.what;
    }
}

TEST(ReadSettingsText, FitTakesAWholeNumberFromOneToAHundredAndAnythingElseIsOff)
{
    // Together with "42" this makes a value of 1002 digits, which must be read whole: cut to a
    // short field it would be nothing but zeros.
    const std::string zeros(1000, '0');
    // The two results are separate: the percentage is 0 for a value that cannot be used, while the
    // other one records that the element was there at all. So "<Fit>101</Fit>" gives 0 and 1, but
    // "<fit>20</fit>" gives 0 and 0, as its tag is not recognised. The value of twenty nines does
    // not fit in 64 bits, so a sum that wrapped round could not be relied on to end up out of
    // range.
    const struct Case {
        const char* what;
        std::string file;
        int percent;
        int in_file;
    } cases[] = {
        {"no element", "<OK>x</OK>\r\n", 0, 0},
        {"after the four lines", std::string(kFourLines) + "<Fit>50</Fit>\r\n", 50, 1},
        {"the smallest", "<Fit>1</Fit>", 1, 1},
        {"the largest", "<Fit>100</Fit>", 100, 1},
        {"zero", "<Fit>0</Fit>", 0, 1},
        {"past the largest", "<Fit>101</Fit>", 0, 1},
        {"far past it", "<Fit>99999999999999999999</Fit>", 0, 1},
        {"negative", "<Fit>-5</Fit>", 0, 1},
        {"a sign", "<Fit>+5</Fit>", 0, 1},
        {"a space", "<Fit> 5</Fit>", 0, 1},
        {"a fraction", "<Fit>50.5</Fit>", 0, 1},
        {"a trailing letter", "<Fit>50%</Fit>", 0, 1},
        {"empty", "<Fit></Fit>", 0, 1},
        {"leading zeros", "<Fit>007</Fit>", 7, 1},
        {"leading zeros past any short field", "<Fit>" + zeros + "42</Fit>", 42, 1},
        {"no closing tag", "<Fit>30", 30, 1},
        {"the first of two", "<Fit>20</Fit><Fit>30</Fit>", 20, 1},
        {"case-sensitive", "<fit>20</fit>", 0, 0},
        {"full-width digits in Shift-JIS", "<Fit>\x82\x54\x82\x4f</Fit>", 0, 1},
    };
    for (const Case& c : cases) {
        Settings settings;
        const Exact bytes(c.file);
        ReadSettingsText(settings, bytes.begin(), bytes.end());
        EXPECT_EQ(settings.fit_percent, c.percent) << c.what;
        EXPECT_EQ(settings.fit_in_file, c.in_file) << c.what;
    }
}

TEST(ReadTag, AnAbsentElementLeavesTheFieldExactlyAsItWas)
{
    char field[8];
    // The eight bytes include the terminator, so the comparisons below cover the whole field.
    std::memcpy(field, "keepme!", 8);
    const Exact bytes("<NG>x</NG>");
    ReadTag(bytes.begin(), "OK", bytes.end(), field, sizeof field);
    EXPECT_EQ(std::memcmp(field, "keepme!", 8), 0);
    // Two null pointers make an empty range, in which no element is found, so the field again
    // stays as it was.
    ReadTag(nullptr, "OK", nullptr, field, sizeof field);
    EXPECT_EQ(std::memcmp(field, "keepme!", 8), 0);
}

TEST(ReadTag, TheValueIsCutToTheFieldSizeAndTerminated)
{
    const Exact bytes("<Name>abcdefgh</Name>");
    // The size counts the terminator: 1 leaves an empty string, 4 gives "abc", 9 is the first that
    // holds all eight letters, and 10 has a byte to spare.
    for (int size = 1; size <= 10; ++size) {
        // Allocated at exactly the size passed, so AddressSanitizer reports a terminator written
        // one byte too far.
        std::unique_ptr<char[]> field(new char[size]);
        // With no NUL in the field beforehand, the one that ends the string below has to come from
        // ReadTag.
        std::memset(field.get(), 'z', size);
        ReadTag(bytes.begin(), "Name", bytes.end(), field.get(), size);
        EXPECT_EQ(std::string(field.get()), std::string("abcdefgh").substr(0, size - 1)) << size;
    }
}

}  // namespace
