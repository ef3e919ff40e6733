// The bundled plug-ins' settings file text: what is written reads back, and
// anything damaged means the default of the setting it damages.

#include "spi/decode/plugin_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The reader is given a range, not a C string: the end pointer leaves out the terminator that
// std::string keeps.
PluginSettings Read(const std::string& text)
{
    return ReadPluginSettingsText(text.data(), text.data() + text.size());
}

TEST(PluginSettingsText, WhatIsWrittenReadsBack)
{
    for (const bool colour : {false, true}) {
        for (const bool orientation : {false, true}) {
            PluginSettings settings;
            settings.colour_profiles = colour;
            settings.orientation = orientation;
            char text[128];
            // The returned length leaves out the terminator, which is still written: strlen must
            // find the same count, and only those characters go back to the reader.
            const std::size_t length = FormatPluginSettingsText(settings, text, sizeof text);
            ASSERT_GT(length, 0u);
            ASSERT_EQ(std::strlen(text), length);
            const PluginSettings read = Read(std::string(text, length));
            EXPECT_EQ(read.colour_profiles, colour);
            EXPECT_EQ(read.orientation, orientation);
        }
    }
    char small[16];
    // The opening ColourProfiles tag alone takes 16 characters with its brackets, so the answer is
    // 0, not the length of a cut text.
    EXPECT_EQ(FormatPluginSettingsText(PluginSettings(), small, sizeof small), 0u);
}

TEST(PluginSettingsText, TheFileAsWrittenIsTwoLines)
{
    PluginSettings settings;
    // Only this setting is changed, so the 1 expected for Orientation is the default of a fresh
    // PluginSettings.
    settings.colour_profiles = false;
    char text[128];
    FormatPluginSettingsText(settings, text, sizeof text);
    EXPECT_STREQ(text, "<ColourProfiles>0</ColourProfiles>\r\n<Orientation>1</Orientation>\r\n");
}

TEST(PluginSettingsText, DamagedOrMissingElementsMeanTheDefaults)
{
    // Each element is judged alone: a ColourProfiles of 2 falls back to true while the Orientation
    // of 0 after it still reads as false. 00 counts as damage although 0 does not, yet a missing
    // closing tag is accepted.
    const struct {
        const char* text;
        bool colour;
        bool orientation;
    } cases[] = {
        {"", true, true},
        {"\xFF\xFE garbage \x00\x01", true, true},
        {"<ColourProfiles>0</ColourProfiles>", false, true},
        {"<Orientation>0</Orientation>", true, false},
        {"<ColourProfiles>2</ColourProfiles>\r\n<Orientation>0</Orientation>\r\n", true, false},
        {"<ColourProfiles>00</ColourProfiles><Orientation>yes</Orientation>", true, true},
        {"<ColourProfiles>0", false, true},  // cut short after the value
        {"<ColourProfiles></ColourProfiles><Orientation>0</Orientation>", true, false},
    };
    for (const auto& c : cases) {
        const PluginSettings settings = Read(c.text);
        EXPECT_EQ(settings.colour_profiles, c.colour) << c.text;
        EXPECT_EQ(settings.orientation, c.orientation) << c.text;
    }
}

}  // namespace
