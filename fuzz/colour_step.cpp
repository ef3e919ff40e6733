// The shared colour step: any profile bytes (real profiles as seeds: RGB
// matrix-and-curves, grey, CMYK tables, sRGB) and any pixels, in every pair
// of layouts the decoders use, 16-bit grey among them. The input is
//   byte 0      the pair of layouts (modulo their count)
//   bytes 1-3   the profile's length, big-endian (cut to what follows)
//   then        the profile's bytes, then the pixels.
// A malformed profile must neither crash nor hang the step; it leaves the
// pixels as they are. Profile and pixels are heap copies of exactly their
// size, so a read past either end is an AddressSanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/exact_copy.h"
#include "spi/colour/colour_conversion.h"
#include "spi/colour/picture_colour.h"

namespace {

struct LayoutPair {
    PixelLayout from;
    PixelLayout to;
};

const LayoutPair kPairs[] = {
    {PixelLayout::Grey, PixelLayout::Rgb},
    {PixelLayout::GreyAlpha, PixelLayout::Rgba},
    {PixelLayout::Rgb, PixelLayout::Rgb},
    {PixelLayout::Rgba, PixelLayout::Rgba},
    {PixelLayout::Bgr, PixelLayout::Bgr},
    {PixelLayout::GreyAsColour, PixelLayout::Bgr},
    {PixelLayout::Cmyk, PixelLayout::Bgr},
    {PixelLayout::InvertedCmyk, PixelLayout::Rgb},
    {PixelLayout::GreyAsColourAlpha, PixelLayout::Rgba},
    {PixelLayout::Grey16, PixelLayout::Rgb},
    {PixelLayout::GreyAlpha16, PixelLayout::Rgba},
};
const std::size_t kPairCount = sizeof kPairs / sizeof kPairs[0];

// The decoded picture's channels for the pairs that a whole picture goes
// through (the first four).
int StoredChannels(std::size_t pair)
{
    return pair < 4 ? static_cast<int>(pair) + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::size_t pair = data[0] % kPairCount;
    std::size_t length = static_cast<std::size_t>(data[1]) << 16 | static_cast<std::size_t>(data[2]) << 8 | data[3];
    if (length > size - 4)
        length = size - 4;
    ColourProfile profile;
    if (!profile.Assign(data + 4, length))
        return 0;
    const std::uint8_t* const pixel_bytes = data + 4 + length;
    const std::size_t pixel_size = size - 4 - length;

    const int in_bytes = LayoutBytes(kPairs[pair].from);
    const int out_bytes = LayoutBytes(kPairs[pair].to);
    const int pixels = static_cast<int>(pixel_size / static_cast<std::size_t>(in_bytes));
    ColourConversion conversion;
    conversion.Prepare(profile, kPairs[pair].from, kPairs[pair].to);
    if (pixels > 0) {
        unsigned char* const in = ExactCopy(pixel_bytes, static_cast<std::size_t>(pixels) * in_bytes);
        unsigned char* const out =
            static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(pixels) * out_bytes));
        if (in != nullptr && out != nullptr) {
            conversion.Convert(in, out, pixels);
            if (in_bytes == out_bytes)
                conversion.Convert(in, in, pixels);
        }
        std::free(out);
        std::free(in);
    }

    // The whole-picture step, which may give a grey picture a block of its own.
    const int channels = StoredChannels(pair);
    const int width = channels > 0 ? static_cast<int>(pixel_size / static_cast<std::size_t>(channels)) : 0;
    if (width > 0) {
        StoredPicture picture = {ExactCopy(pixel_bytes, static_cast<std::size_t>(width) * channels), width, 1,
                                 channels};
        if (picture.pixels != nullptr) {
            ApplyColourProfile(profile, &picture);
            if (picture.channels != channels && picture.channels != channels + 2)
                std::abort();
        }
        std::free(picture.pixels);
    }
    return 0;
}
