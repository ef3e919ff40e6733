// JPEG XL headers that claim more than the bytes behind them hold: the
// codestream's size header is read before any pixel block is made, so a
// size beyond the plug-in's limits is refused from the header alone, and a
// size within them over a file cut short is refused by the decode.

#include "plugins/susie_result.h"
#include "spi/decode/picture_decoder.h"
#include "spi/image/image_plugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A bare codestream: the signature FF 0A, then the size header and the
// image metadata, bits packed from the lowest up: not small (1 bit), the
// height as selector 2 (18 bits, value + 1) or 3 (30 bits), the aspect
// ratio 1 (square: the width is the height), and all-default metadata.
std::vector<unsigned char> Codestream(unsigned selector, std::uint64_t height)
{
    const unsigned width_bits = selector == 3 ? 30 : 18;
    std::uint64_t bits = 0;
    unsigned at = 0;
    const auto put = [&](std::uint64_t value, unsigned count) {
        bits |= value << at;
        at += count;
    };
    put(0, 1);
    put(selector, 2);
    put(height - 1, width_bits);
    put(1, 3);
    put(1, 1);
    std::vector<unsigned char> bytes = {0xFF, 0x0A};
    for (unsigned i = 0; i < (at + 7) / 8; ++i)
        bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    return bytes;
}

int Header(const std::vector<unsigned char>& bytes, PictureHeader* header)
{
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return ReadPictureHeader(kImagePlugin.formats, exact.get(), bytes.size(), header);
}

TEST(JxlHostile, ASizeBeyondTheLimitsIsRefusedFromTheHeader)
{
    PictureHeader header;
    EXPECT_EQ(Header(Codestream(3, 1u << 30), &header), SusieOutOfMemory);
    EXPECT_EQ(Header(Codestream(2, 20000), &header), SusieOutOfMemory);
}

TEST(JxlHostile, ASizeWithinTheLimitsOverTooFewBytesIsRefusedByTheDecode)
{
    const std::vector<unsigned char> bytes = Codestream(2, 4000);
    PictureHeader header;
    ASSERT_EQ(Header(bytes, &header), SusieSuccess);
    EXPECT_EQ(header.width, 4000);
    EXPECT_EQ(header.height, 4000);
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    DecodedPicture picture;
    EXPECT_EQ(DecodePicture(kImagePlugin.formats, exact.get(), bytes.size(), PluginSettings(), nullptr, &picture),
              SusieBrokenData);
}

// A few megabytes behind a size at the limits (16,000 x 16,000: 62,500
// groups of 256 x 256 pixels to find in the bytes that follow): noise, so
// the frame is refused, within seconds, not after a walk through every group.
TEST(JxlHostile, NoiseBehindTheLargestSizeIsRefusedWithinSeconds)
{
    std::vector<unsigned char> bytes = Codestream(2, 16000);
    std::uint32_t state = 12345;
    for (int i = 0; i < 3 * 1024 * 1024; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<unsigned char>(state >> 24));
    }
    PictureHeader header;
    ASSERT_EQ(Header(bytes, &header), SusieSuccess);
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    DecodedPicture picture;
    const auto start = std::chrono::steady_clock::now();
    const int result =
        DecodePicture(kImagePlugin.formats, exact.get(), bytes.size(), PluginSettings(), nullptr, &picture);
    // Not a speed target: a hang guard that tells a refusal from a decode
    // left running.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(result, SusieBrokenData);
    if (result == SusieSuccess)
        ReleaseDecodedPicture(&picture);
}

}  // namespace
