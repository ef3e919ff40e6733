// TGA headers and packets that lie: ids, maps and pixels claiming more
// bytes than the file holds, run-length packets cut short or running past
// the picture's last pixel, indices outside the colour map, sizes past the
// limits and large sizes over a few bytes. Each is refused with its code or
// decoded within its bounds, each file in a block of exactly its size.

#include "plugins/susie_result.h"
#include "spi/decode/picture_decoder.h"
#include "spi/image/image_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The 18-byte header (little-endian fields), then `rest`.
Bytes Tga(unsigned id_length, unsigned map_type, unsigned type, unsigned map_first, unsigned map_length,
          unsigned map_bits, unsigned width, unsigned height, unsigned bits, unsigned descriptor, const Bytes& rest)
{
    Bytes bytes = {static_cast<unsigned char>(id_length), static_cast<unsigned char>(map_type),
                   static_cast<unsigned char>(type)};
    for (unsigned field : {map_first, map_length}) {
        bytes.push_back(static_cast<unsigned char>(field));
        bytes.push_back(static_cast<unsigned char>(field >> 8));
    }
    bytes.push_back(static_cast<unsigned char>(map_bits));
    bytes.insert(bytes.end(), 4, 0);
    for (unsigned field : {width, height}) {
        bytes.push_back(static_cast<unsigned char>(field));
        bytes.push_back(static_cast<unsigned char>(field >> 8));
    }
    bytes.push_back(static_cast<unsigned char>(bits));
    bytes.push_back(static_cast<unsigned char>(descriptor));
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

struct Outcome {
    int header;
    int decode;
    Bytes pixels;  // upright, when decoded
};

Outcome Decode(const Bytes& bytes)
{
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    Outcome outcome{};
    PictureHeader header;
    outcome.header = ReadPictureHeader(kImagePlugin.formats, exact.get(), bytes.size(), &header);
    DecodedPicture picture;
    outcome.decode =
        DecodePicture(kImagePlugin.formats, exact.get(), bytes.size(), PluginSettings(), nullptr, &picture);
    if (outcome.decode == SusieSuccess) {
        const std::size_t size = static_cast<std::size_t>(header.width) * header.height * picture.channels;
        outcome.pixels.assign(picture.pixels, picture.pixels + size);
        ReleaseDecodedPicture(&picture);
    }
    return outcome;
}

TEST(TgaHostile, EachFileIsRefusedWithItsCodeOrDecodedWithinItsBounds)
{
    const Bytes three_grey = {10, 20, 30};
    // clang-format off
    struct Case {
        Bytes bytes;
        int header;
        int decode;
        Bytes pixels;
        const char* what;
    } const cases[] = {
        {Tga(0, 0, 3, 0, 0, 0, 3, 1, 8, 0, three_grey), SusieSuccess, SusieSuccess, {10, 20, 30}, "grey, whole"},
        {Tga(0, 0, 3, 0, 0, 0, 3, 1, 8, 0x10, three_grey), SusieSuccess, SusieSuccess, {30, 20, 10},
         "grey, right to left"},
        {Tga(0, 0, 3, 0, 0, 0, 3, 1, 8, 0, {10, 20}), SusieSuccess, SusieBrokenData, {}, "raw pixels cut short"},
        {Tga(9, 0, 3, 0, 0, 0, 3, 1, 8, 0, three_grey), SusieBrokenData, SusieBrokenData, {},
         "an id past the end"},
        {Tga(0, 1, 1, 0, 200, 24, 3, 1, 8, 0, three_grey), SusieBrokenData, SusieBrokenData, {},
         "a map past the end"},
        {Tga(0, 0, 11, 0, 0, 0, 3, 1, 8, 0, {0x82, 7}), SusieSuccess, SusieSuccess, {7, 7, 7}, "one run"},
        {Tga(0, 0, 11, 0, 0, 0, 3, 1, 8, 0, {0xFF, 7}), SusieSuccess, SusieSuccess, {7, 7, 7},
         "a run past the last pixel"},
        {Tga(0, 0, 11, 0, 0, 0, 3, 1, 8, 0, {0x7F, 1, 2, 3}), SusieSuccess, SusieSuccess, {1, 2, 3},
         "a raw packet cut short past the last pixel"},
        {Tga(0, 0, 11, 0, 0, 0, 3, 2, 8, 0, {0x01, 1, 2, 0x81}), SusieSuccess, SusieBrokenData, {},
         "a run without its pixel"},
        {Tga(0, 0, 11, 0, 0, 0, 3, 2, 8, 0, {0x05, 1, 2}), SusieSuccess, SusieBrokenData, {},
         "a raw packet cut short"},
        // Map entries 5 and 6 (of 24 bits, blue green red); indices below,
        // inside and past them.
        {Tga(0, 1, 1, 5, 2, 24, 4, 1, 8, 0x20, {1, 2, 3, 4, 5, 6, 4, 5, 6, 7}), SusieSuccess, SusieSuccess,
         {0, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0, 0}, "indices outside the map"},
        {Tga(0, 1, 1, 0, 2, 8, 2, 1, 8, 0, {1, 2, 0, 1}), SusieBrokenData, SusieBrokenData, {},
         "8-bit map entries"},
        {Tga(0, 0, 2, 0, 0, 0, 2, 1, 8, 0, {1, 2}), SusieBrokenData, SusieBrokenData, {},
         "8-bit true colour"},
        {Tga(0, 0, 2, 0, 0, 0, 65535, 65535, 24, 0, Bytes(30)), SusieOutOfMemory, SusieOutOfMemory, {},
         "sides past the limit"},
        {Tga(0, 0, 10, 0, 0, 0, 4000, 4000, 24, 0, Bytes(100, 0xFF)), SusieSuccess, SusieBrokenData, {},
         "a large size over a few packets"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Decode(c.bytes);
        EXPECT_EQ(outcome.header, c.header);
        EXPECT_EQ(outcome.decode, c.decode);
        EXPECT_EQ(outcome.pixels, c.pixels);
    }
}

}  // namespace
