// PNM headers and rasters that lie: sizes of more digits than any picture
// has, samples past maxval or of ten digits, maxvals out of range, rasters
// cut short, and a large size over a few bytes. Each is refused with its
// code or decoded within its bounds, each file in a block of exactly its
// size.

#include "plugins/susie_result.h"
#include "spi/decode/picture_decoder.h"
#include "spi/image/image_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int header;
    int decode;
    std::vector<unsigned char> pixels;  // as stored, when decoded
};

// Reads the header and decodes the picture in two separate calls on the same block, so a file may
// pass the first and fail the second. The pixels stay empty unless the decode succeeds.
Outcome Decode(const std::string& text)
{
    // With no spare byte after the text, a read past the end leaves the allocation, where a memory
    // checker can catch it; the string's own buffer would hide a one-byte overrun behind its
    // terminator.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[text.size()]);
    std::copy(text.begin(), text.end(), exact.get());
    Outcome outcome{};
    PictureHeader header;
    outcome.header = ReadPictureHeader(kImagePlugin.formats, exact.get(), text.size(), &header);
    DecodedPicture picture;
    outcome.decode = DecodePicture(kImagePlugin.formats, exact.get(), text.size(), PluginSettings(), nullptr, &picture);
    if (outcome.decode == SusieSuccess) {
        // Rows lie without padding, one byte a channel: a grey picture of 3 x 1 gives 3 bytes. The
        // cast comes first so that the product is formed in size_t, not int.
        const std::size_t size = static_cast<std::size_t>(header.width) * header.height * picture.channels;
        outcome.pixels.assign(picture.pixels, picture.pixels + size);
        ReleaseDecodedPicture(&picture);
    }
    return outcome;
}

TEST(PnmHostile, EachFileIsRefusedWithItsCodeOrDecodedWithinItsBounds)
{
    // clang-format off
    struct Case {
        // A std::string, since a raster may hold zero bytes: the P4 case passes its length of 10,
        // as building from the bare literal would stop at its 0x00.
        std::string text;
        // The width 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, so it must be found too
        // large before it is narrowed.
        int header;
        // The cut P4 raster has 9 pixels a row, so 2 bytes a row and 4 in all, but holds 3.
        int decode;
        // Samples are clamped at maxval and scaled to 0..255: with maxval 10, 5 gives 127.5,
        // rounded to 128, and 11 counts as 10 and gives 255. In a P1 bitmap 1 is black, so the
        // digits 1, 0, 1 give 0, 255, 0.
        std::vector<unsigned char> pixels;
        const char* what;
    } const cases[] = {
        {"P2\n4294967297 1\n255\n1 2 3\n", SusieOutOfMemory, SusieOutOfMemory, {}, "a ten-digit width"},
        {"P3 99999999999999999999 99999999999999999999 255\n", SusieOutOfMemory, SusieOutOfMemory, {},
         "sides of twenty digits"},
        {"P6 4000 4000 255\n\x01\x02\x03", SusieSuccess, SusieBrokenData, {}, "a large size over three bytes"},
        {"P2\n2 1\n255\n9999999999 12\n", SusieSuccess, SusieSuccess, {255, 12}, "a ten-digit sample"},
        {"P2 3 1 10 0 5 11\n", SusieSuccess, SusieSuccess, {0, 128, 255}, "a plain sample past maxval"},
        {std::string("P5 2 1 10\n\x05\x14", 12), SusieSuccess, SusieSuccess, {128, 255},
         "a binary sample past maxval"},
        {std::string("P5 2 1 1000\n\x03\xE8\xFF\xFF", 16), SusieSuccess, SusieSuccess, {255, 255},
         "a 16-bit sample past maxval"},
        {"P6#made by hand\n1 1 255\n\x01\x02\x03", SusieSuccess, SusieSuccess, {1, 2, 3},
         "a comment right after the magic number"},
        {"P6 1 1 255#to the end of the line\n\x01\x02\x03", SusieSuccess, SusieSuccess, {1, 2, 3},
         "a comment after maxval"},
        {"P1 3 1 1#c\n01", SusieSuccess, SusieSuccess, {0, 255, 0}, "a comment inside a plain bitmap"},
        {"P5 2 2 0\n\0\0\0\0", SusieBrokenData, SusieBrokenData, {}, "maxval 0"},
        {"P5 2 2 65536\n\0\0\0\0\0\0\0\0", SusieBrokenData, SusieBrokenData, {}, "maxval 65536"},
        {"P5 0 2 255\n", SusieBrokenData, SusieBrokenData, {}, "width 0"},
        {"P1 3", SusieBrokenData, SusieBrokenData, {}, "a header cut short"},
        {"P5 2 1 255", SusieBrokenData, SusieBrokenData, {}, "no raster after the header"},
        {"P6 1 1 255#", SusieBrokenData, SusieBrokenData, {}, "a comment to the end of the file"},
        {"P5 2 1 255x\x01\x02", SusieBrokenData, SusieBrokenData, {}, "maxval run on"},
        {"P3 1 1 255 1 2", SusieSuccess, SusieBrokenData, {}, "a plain raster cut short"},
        {"P2 2 1 255 1 -2", SusieSuccess, SusieBrokenData, {}, "a sign in a plain raster"},
        {"P1 2 1 12", SusieSuccess, SusieBrokenData, {}, "a bitmap digit other than 0 or 1"},
        {std::string("P4 9 2\n\x80\x00\xFF", 10), SusieSuccess, SusieBrokenData, {}, "a binary bitmap cut short"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Decode(c.text);
        EXPECT_EQ(outcome.header, c.header);
        EXPECT_EQ(outcome.decode, c.decode);
        EXPECT_EQ(outcome.pixels, c.pixels);
    }
}

}  // namespace
