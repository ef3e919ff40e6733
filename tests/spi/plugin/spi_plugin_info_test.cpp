/*
 * Checks the numbered texts a plug-in gives its host through CopyPluginInfo: 0 is the version, 1
 * the name, and from 2 on each format row takes an even number for its patterns and the next odd
 * one for its name. Numbers outside that range give an empty text, which is how a caller finds the
 * end of the list. The tests walk the image plug-in's table, then a small table of their own, then
 * buffers too short for the text.
 */
#include "spi/image/image_plugin.h"
#include "spi/plugin/plugin_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Info(int number)
{
    char buffer[1024];
    const int length = CopyPluginInfo(kImagePlugin, number, buffer, sizeof buffer);
    EXPECT_EQ(length, length > 0 ? static_cast<int>(std::strlen(buffer)) : 0) << number;
    return length > 0 ? std::string(buffer) : std::string();
}

TEST(CopyPluginInfo, GivesVersionNameAndOnePatternAndNamePerFormat)
{
    EXPECT_EQ(Info(0), "00IN");
    EXPECT_NE(Info(1).find("Mossfern image plug-in"), std::string::npos);
    std::string patterns;
    int pairs = 0;
    for (int number = 2; !Info(number).empty(); number += 2) {
        EXPECT_EQ(Info(number).compare(0, 2, "*."), 0) << Info(number);
        EXPECT_FALSE(Info(number + 1).empty()) << "no format name after " << Info(number);
        // The added semicolon closes the last pattern of each row, so the search for *.tif; below
        // cannot be satisfied by *.tiff.
        patterns += Info(number) + ";";
        ++pairs;
    }
    EXPECT_EQ(pairs, 10);
    for (const char* extension : {"*.jpg;", "*.jpeg;", "*.png;", "*.gif;", "*.bmp;", "*.tga;", "*.psd;", "*.ppm;",
                                  "*.pgm;", "*.pnm;", "*.pbm;", "*.tif;", "*.tiff;", "*.webp;", "*.jxl;"})
        EXPECT_NE(patterns.find(extension), std::string::npos) << extension;
    // With 10 pairs this asks for 22, the first number past the last name, 21.
    EXPECT_EQ(Info(2 + 2 * pairs), "");
    EXPECT_EQ(Info(-1), "");
}

// Another plug-in's table gives its own pairs, in its rows' order.
TEST(CopyPluginInfo, GivesThePairsOfThePluginsOwnRows)
{
    // The null members show that the info texts need nothing from a row but its patterns and its
    // name.
    const PictureFormat rows[2] = {
        {nullptr, nullptr, nullptr, nullptr, "*.one", "First"},
        {nullptr, nullptr, nullptr, nullptr, "*.two;*.2", "Second"},
    };
    const PicturePlugin plugin = {"other.spi", "Other plug-in", {rows, 2}, nullptr};
    const char* const expected[] = {"00IN", "Other plug-in", "*.one", "First", "*.two;*.2", "Second", ""};
    for (int number = 0; number < 7; ++number) {
        char buffer[64] = "";
        CopyPluginInfo(plugin, number, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, expected[number]) << number;
    }
}

TEST(CopyPluginInfo, CutsToTheBufferAndLeavesNoRoomAlone)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Room for 3 means two characters and the terminator; the x at index 3 shows that nothing is
    // written beyond.
    EXPECT_EQ(CopyPluginInfo(kImagePlugin, 0, buffer, 3), 2);
    EXPECT_STREQ(buffer, "00");
    EXPECT_EQ(buffer[3], 'x');
    EXPECT_EQ(CopyPluginInfo(kImagePlugin, 0, buffer, 5), 4);
    EXPECT_STREQ(buffer, "00IN");
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CopyPluginInfo(kImagePlugin, 0, buffer, 0), 0);
    EXPECT_EQ(CopyPluginInfo(kImagePlugin, 0, nullptr, 8), 0);
    EXPECT_EQ(buffer[0], 'x');
}

}  // namespace
