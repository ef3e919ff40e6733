/*
 * Checks the numbered strings that describe the plug-in: 0 is the version, 1 the name, and from 2
 * on each even number gives a format's file patterns and the next odd number its name. Info
 * fetches one string into a roomy buffer for the first test, while the second calls CopyPluginInfo
 * directly to see how it cuts.
 */
#include "spi/plugin_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Info(int number)
{
    char buffer[1024];
    const int length = CopyPluginInfo(number, buffer, sizeof buffer);
    // The length leaves out the terminator, and a number without a string must give exactly 0, not
    // a negative value.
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
        patterns += Info(number) + ";";
        ++pairs;
    }
    EXPECT_EQ(pairs, 7);
    for (const char* extension :
         {"*.jpg;", "*.jpeg;", "*.png;", "*.gif;", "*.bmp;", "*.tga;", "*.psd;", "*.ppm;", "*.pgm;", "*.pnm;"})
        EXPECT_NE(patterns.find(extension), std::string::npos) << extension;
    // Seven pairs take the numbers 2 to 15, so 16 must be empty.
    EXPECT_EQ(Info(2 + 2 * pairs), "");
    EXPECT_EQ(Info(-1), "");
}

TEST(CopyPluginInfo, CutsToTheBufferAndLeavesNoRoomAlone)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CopyPluginInfo(0, buffer, 3), 2);
    EXPECT_STREQ(buffer, "00");
    EXPECT_EQ(buffer[3], 'x');
    EXPECT_EQ(CopyPluginInfo(0, buffer, 5), 4);
    EXPECT_STREQ(buffer, "00IN");
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CopyPluginInfo(0, buffer, 0), 0);
    EXPECT_EQ(CopyPluginInfo(0, nullptr, 8), 0);
    EXPECT_EQ(buffer[0], 'x');
}

}  // namespace
