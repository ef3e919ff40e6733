#ifndef MOSSFERN_IMAGING_COLOUR_MASKS_H
#define MOSSFERN_IMAGING_COLOUR_MASKS_H

#include <cstddef>
#include <cstdint>

// How a 16-bit DIB pixel becomes blue, green and red bytes. Each channel is
// the pixel's bits under the channel's mask, scaled so that the mask's full
// value gives 255 (rounded to the nearest byte value); an empty mask gives 0.
struct ChannelScale {
    std::uint32_t mask;
    int shift;
    std::uint32_t full;
};

struct ColourMasks {
    ChannelScale red;
    ChannelScale green;
    ChannelScale blue;
};

ChannelScale MakeChannelScale(std::uint32_t mask);

// With BI_BITFIELDS the three masks that follow the 40-byte header (a mask
// beyond the info block reads as 0); otherwise 5-5-5 with the top bit unused.
ColourMasks ReadColourMasks(const void* info, std::size_t info_size);

// The opaque 32-bit pixel of a 16-bit value.
std::uint32_t ExpandColour16(const ColourMasks& masks, std::uint32_t value);

#endif
