/*
 * Turns 16-bit DIB pixels into opaque 32-bit ones. ReadColourMasks works out a shift and a full
 * value for each channel, and ExpandColour16 then uses them on each pixel value.
 */
#include "imaging/colour_masks.h"

#include "imaging/dib_info.h"

namespace {

std::uint32_t ScaleChannel(const ChannelScale& channel, std::uint32_t value)
{
    // An empty mask has a full value of 0, which must not reach the division.
    if (channel.full == 0) {
        return 0;
    }
    const std::uint32_t level = (value & channel.mask) >> channel.shift;
    // Adding half the divisor rounds to nearest: level 16 of 31 gives (4,080 + 15) / 31 = 132.
    return (level * 255 + channel.full / 2) / channel.full;
}

}  // namespace

ChannelScale MakeChannelScale(std::uint32_t mask)
{
    // Only the low 16 bits can meet a pixel value.
    mask &= 0xFFFFu;
    int shift = 0;
    // Without the test for 0, an empty mask would never end the loop. 0x03E0 stops at shift 5,
    // with a full value of 31.
    while (mask != 0 && (mask >> shift & 1u) == 0) {
        ++shift;
    }
    return ChannelScale{mask, shift, mask >> shift};
}

ColourMasks ReadColourMasks(const void* info, std::size_t info_size)
{
    const DibInfo dib = ReadDibInfo(info, info_size);
    if (dib.compression != kBitFieldsCompression) {
        return ColourMasks{MakeChannelScale(0x7C00u), MakeChannelScale(0x03E0u), MakeChannelScale(0x001Fu)};
    }
    return ColourMasks{MakeChannelScale(ReadInfoWord(info, info_size, kColourTableOffset)),
                       MakeChannelScale(ReadInfoWord(info, info_size, kColourTableOffset + 4)),
                       MakeChannelScale(ReadInfoWord(info, info_size, kColourTableOffset + 8))};
}

std::uint32_t ExpandColour16(const ColourMasks& masks, std::uint32_t value)
{
    return ScaleChannel(masks.blue, value) | ScaleChannel(masks.green, value) << 8 |
           ScaleChannel(masks.red, value) << 16 | 0xFF000000u;
}
