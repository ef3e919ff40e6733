/*
 * Checks lead-byte tables built for system code pages against the fixed Shift-JIS ranges, an empty
 * set and IsDBCSLeadByte, over all 256 byte values.
 */
#include "common/ansi_lead_bytes.h"

#include <gtest/gtest.h>

#include "tests/support/shift_jis_lead_bytes.h"

namespace {

// The native tests' Shift-JIS table is the system's own for code page 932.
TEST(AnsiLeadBytes, ShiftJisTableIsTheSystems)
{
    const LeadByteTable system = LeadBytesOfCodePage(932);
    const LeadByteTable ours = ShiftJisLeadBytes();
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(system.IsLeadByte(static_cast<char>(byte)), ours.IsLeadByte(static_cast<char>(byte))) << byte;
}

TEST(AnsiLeadBytes, SingleByteCodePageHasNoLeadByte)
{
    const LeadByteTable western = LeadBytesOfCodePage(1252);
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_FALSE(western.IsLeadByte(static_cast<char>(byte))) << byte;
}

TEST(AnsiLeadBytes, ProcessTableFollowsTheAnsiCodePage)
{
    const LeadByteTable& process = AnsiLeadBytes();
    // IsDBCSLeadByte's BOOL may be any nonzero value, hence the != 0 before comparing.
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(process.IsLeadByte(static_cast<char>(byte)), IsDBCSLeadByte(static_cast<BYTE>(byte)) != 0) << byte;
}

}  // namespace
