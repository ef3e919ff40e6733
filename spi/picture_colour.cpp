/*
 * Converts a decoded picture's pixels through its colour profile. The channel count picks a table
 * row that names the conversion's source and target layouts; colour pictures are converted in
 * place, while grey ones grow into a new block that then replaces the old one.
 */
#include "spi/picture_colour.h"

#include "spi/colour_conversion.h"
#include "spi/row_conversion.h"

#include <cstdlib>

namespace {

struct ChannelLayouts {
    PixelLayout from;
    PixelLayout to;
    int to_channels;
};

// By the stored picture's channels: 1 grey, 2 and alpha, 3 red, green, blue, 4 and alpha.
const ChannelLayouts kByChannels[] = {
    {PixelLayout::Grey, PixelLayout::Rgb, 3},
    {PixelLayout::GreyAlpha, PixelLayout::Rgba, 4},
    {PixelLayout::Rgb, PixelLayout::Rgb, 3},
    {PixelLayout::Rgba, PixelLayout::Rgba, 4},
};

}  // namespace

void ApplyColourProfile(const ColourProfile& profile, StoredPicture* picture)
{
    if (profile.Empty() || picture->channels < 1 || picture->channels > 4)
        return;
    const ChannelLayouts& layouts = kByChannels[picture->channels - 1];
    ColourConversion conversion;
    conversion.Prepare(profile, layouts.from, layouts.to);
    if (!conversion.Active())
        return;
    unsigned char* out = picture->pixels;
    // A grey row of 100 pixels grows from 100 bytes to 300, so it needs its own block; without one
    // the picture keeps its unconverted pixels.
    if (layouts.to_channels != picture->channels) {
        out = AllocatePixels(picture->width, picture->height, layouts.to_channels);
        if (out == nullptr)
            return;
    }
    const std::ptrdiff_t in_step = static_cast<std::ptrdiff_t>(picture->width) * picture->channels;
    const std::ptrdiff_t out_step = static_cast<std::ptrdiff_t>(picture->width) * layouts.to_channels;
    {
        // The braces end the life of `rows` before the old pixels it was given are freed.
        RowConversion rows(conversion, picture->pixels, in_step, out, out_step, picture->width, picture->height);
        rows.RowsDecoded(picture->height);
    }
    if (out != picture->pixels) {
        std::free(picture->pixels);
        picture->pixels = out;
        picture->channels = layouts.to_channels;
    }
}
