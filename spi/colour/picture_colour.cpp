#include "spi/colour/picture_colour.h"

#include "spi/colour/colour_conversion.h"
#include "spi/colour/row_conversion.h"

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

// A grey picture that its decoder spread over red, green and blue (libtiff's
// RGBA reader does), by its channels, 3 or 4.
const ChannelLayouts kGreyAsColour[] = {
    {PixelLayout::GreyAsColour, PixelLayout::Rgb, 3},
    {PixelLayout::GreyAsColourAlpha, PixelLayout::Rgba, 4},
};

// Every pixel's red, green and blue equal.
bool Neutral(const StoredPicture& picture)
{
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    const unsigned char* pixel = picture.pixels;
    for (std::size_t i = 0; i < count; ++i, pixel += picture.channels) {
        if (pixel[0] != pixel[1] || pixel[1] != pixel[2])
            return false;
    }
    return true;
}

}  // namespace

void ApplyColourProfile(const ColourProfile& profile, StoredPicture* picture)
{
    if (profile.Empty() || picture->channels < 1 || picture->channels > 4)
        return;
    const ChannelLayouts* layouts = &kByChannels[picture->channels - 1];
    ColourConversion conversion;
    conversion.Prepare(profile, layouts->from, layouts->to);
    // A grey profile fits colour pixels only when they are grey.
    if (!conversion.Active() && picture->channels >= 3 && Neutral(*picture)) {
        layouts = &kGreyAsColour[picture->channels - 3];
        conversion.Prepare(profile, layouts->from, layouts->to);
    }
    if (!conversion.Active())
        return;
    unsigned char* out = picture->pixels;
    if (layouts->to_channels != picture->channels) {
        out = AllocatePixels(picture->width, picture->height, layouts->to_channels);
        if (out == nullptr)
            return;
    }
    const std::ptrdiff_t in_step = static_cast<std::ptrdiff_t>(picture->width) * picture->channels;
    const std::ptrdiff_t out_step = static_cast<std::ptrdiff_t>(picture->width) * layouts->to_channels;
    {
        RowConversion rows(conversion, picture->pixels, in_step, out, out_step, picture->width, picture->height);
        rows.RowsDecoded(picture->height);
    }
    if (out != picture->pixels) {
        std::free(picture->pixels);
        picture->pixels = out;
        picture->channels = layouts->to_channels;
    }
}
