/*
 * Checks that a PNG with a chunk length reaching past the end of the file is refused, first by
 * PngChunksFit alone and then through DecodePicture. Files are joined from the signature, a header
 * chunk and chunks whose claimed length may differ from the data they hold. Stored fixtures show
 * that whole pictures pass.
 */
#include "spi/picture_decoder.h"
#include "spi/png_chunks.h"
#include "spi/spi_result.h"
#include "tests/spi_support/picture_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// PNG stores its numbers with the high byte first. Each cast keeps only the low eight bits, so the
// result is four bytes even where unsigned long is wider.
std::string Be32(unsigned long value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A chunk that claims `claimed` bytes of data and holds `data`, CRC zeroed.
std::string Chunk(const char* type, const std::string& data, unsigned long claimed)
{
    // The length counts the data alone, without the type before it or the CRC after it.
    return Be32(claimed) + type + data + std::string(4, '\0');
}

std::string Chunk(const char* type, const std::string& data)
{
    return Chunk(type, data, data.size());
}

// A 32 x 16 picture with 8 bits per sample and colour type 2 (RGB), then zeros for compression,
// filter and interlace.
const std::string kHeader = Chunk("IHDR", Be32(32) + Be32(16) + std::string("\x08\x02\0\0\0", 5));

int Fit(const std::string& bytes)
{
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + 1]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    return PngChunksFit(exact.get(), bytes.size());
}

TEST(PngChunksFit, RefusesChunksLongerThanTheFile)
{
    // With "abc" as the last chunk, seven bytes follow its type: three of data and four of CRC. A
    // claim of 4 stays inside the file though its CRC would not, and passes; a claim of 8 is one
    // byte too many. A claim after IEND does not matter.
    struct Case {
        std::string file;
        int expected;
        const char* what;
    } const cases[] = {
        {kSignature + kHeader + Chunk("IDAT", "abc") + Chunk("IEND", ""), 1, "every chunk whole"},
        {kSignature + kHeader + Chunk("IDAT", "abc", 0x80000000ul), 0, "an IDAT claiming 2 GiB"},
        {kSignature + kHeader + Chunk("tEXt", "abc", 4), 1, "data that fits with its CRC cut"},
        {kSignature + kHeader + Chunk("tEXt", "abc", 8), 0, "data one byte past the end"},
        {kSignature + kHeader + Chunk("IEND", "") + Chunk("IDAT", "", 0xFFFFFFFFul), 1, "after IEND"},
        {kSignature + kHeader.substr(0, 6), 1, "cut inside a chunk's length and type"},
        {kSignature, 1, "the signature alone"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fit(c.file), c.expected) << c.what;
}

TEST(PngChunksFit, PassesEveryPngFixture)
{
    for (const char* name : {"png_16bit.png", "png_grey.png", "png_grey_alpha.png", "png_palette.png", "png_rgba.png"}) {
        const std::vector<unsigned char> bytes = ReadFixture(name);
        EXPECT_EQ(PngChunksFit(bytes.data(), bytes.size()), 1) << name;
    }
}

TEST(PngChunksFit, DecodePictureRefusesAChunkClaimingGigabytes)
{
    // The claim is just under 2 GiB, within the largest length PNG allows, so it is wrong only
    // when set against the size of the file.
    const std::string file = kSignature + kHeader + Chunk("IDAT", std::string(40, 'x'), 0x7FFFFFF0ul);
    std::vector<unsigned char> bytes(file.begin(), file.end());
    DecodedPicture picture;
    EXPECT_EQ(DecodePicture(bytes.data(), bytes.size(), &picture), kSpiBrokenData);
}

}  // namespace
