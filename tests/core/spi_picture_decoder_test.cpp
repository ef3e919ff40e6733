#include "spi/dib_writer.h"
#include "spi/picture_decoder.h"
#include "spi/spi_result.h"
#include "tests/spi_support/picture_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Dib {
    std::vector<unsigned char> info;
    std::vector<unsigned char> bits;
};

// Decodes as the plug-in does, from a block of exactly the input's size, so
// AddressSanitizer sees any read past its end.
int DecodeToDib(const std::vector<unsigned char>& bytes, std::size_t size, Dib* dib)
{
    std::unique_ptr<unsigned char[]> exact(new unsigned char[size ? size : 1]);
    if (size)
        std::memcpy(exact.get(), bytes.data(), size);
    DecodedPicture picture;
    const int result = DecodePicture(exact.get(), size, &picture);
    if (result != kSpiSuccess)
        return result;
    dib->info.assign(kDibHeaderSize, 0);
    dib->bits.assign(DibBitsSize(picture.walk.width, picture.walk.height, picture.bit_count), 0);
    WriteDibHeader(dib->info.data(), picture.walk.width, picture.walk.height, picture.bit_count);
    WriteDibPixels(dib->bits.data(), picture.bit_count, picture.pixels, picture.channels, picture.walk);
    ReleaseDecodedPicture(&picture);
    return kSpiSuccess;
}

TEST(DecodePicture, EveryFormatGivesTheQuadrantColours)
{
    for (const PictureFixture& fixture : kPictureFixtures) {
        const std::vector<unsigned char> bytes = ReadFixture(fixture.name);
        Dib dib;
        ASSERT_EQ(DecodeToDib(bytes, bytes.size(), &dib), kSpiSuccess) << fixture.name;
        EXPECT_EQ(DibInt(dib.info.data(), 4), kFixtureWidth) << fixture.name;
        EXPECT_EQ(DibInt(dib.info.data(), 8), kFixtureHeight) << fixture.name;
        // Opaque pictures come as 24 bits, pictures with see-through parts as 32.
        EXPECT_EQ(dib.info[14], fixture.alpha ? 32 : 24) << fixture.name;
        ExpectQuadrants(dib.info.data(), dib.bits.data(), fixture);
    }
}

TEST(DecodePicture, TurnsJpegUprightForEveryExifOrientation)
{
    const PictureFixture upright = {"", kColourQuadrants, 0, 24};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string name = "jpeg_orientation_" + std::to_string(orientation) + ".jpg";
        const std::vector<unsigned char> bytes = ReadFixture(name);
        Dib dib;
        ASSERT_EQ(DecodeToDib(bytes, bytes.size(), &dib), kSpiSuccess) << name;
        EXPECT_EQ(DibInt(dib.info.data(), 4), kFixtureWidth) << name;
        EXPECT_EQ(DibInt(dib.info.data(), 8), kFixtureHeight) << name;
        SCOPED_TRACE(name);
        ExpectQuadrants(dib.info.data(), dib.bits.data(), upright);
    }
}

TEST(ReadPictureHeader, GivesStoredSizeOrientationAndAlpha)
{
    struct Case {
        const char* name;
        int width, height, has_alpha, orientation;
    } const cases[] = {
        {"jpeg_baseline.jpg", 32, 16, 0, 1},
        {"jpeg_orientation_6.jpg", 16, 32, 0, 6},
        {"png_rgba.png", 32, 16, 1, 1},
        {"pnm_grey.pgm", 32, 16, 0, 1},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> bytes = ReadFixture(c.name);
        PictureHeader header;
        ASSERT_EQ(ReadPictureHeader(bytes.data(), bytes.size(), &header), kSpiSuccess) << c.name;
        EXPECT_EQ(header.width, c.width) << c.name;
        EXPECT_EQ(header.height, c.height) << c.name;
        EXPECT_EQ(header.has_alpha, c.has_alpha) << c.name;
        EXPECT_EQ(header.orientation, c.orientation) << c.name;
    }
}

// A 24-bit BMP header claiming the given size, with no pixels behind it.
std::vector<unsigned char> BmpHeader(int width, int height)
{
    std::vector<unsigned char> bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    const auto put32 = [&](int at, unsigned value) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<unsigned>(width));
    put32(22, static_cast<unsigned>(height));
    bmp[26] = 1;
    bmp[28] = 24;
    return bmp;
}

// A baseline JPEG's start: SOI and a SOF0 segment claiming the given size.
std::vector<unsigned char> JpegHeader(int width, int height)
{
    return {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8,
            static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height),
            static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
            3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
}

// 16-bit PNM samples are big-endian; the picture must show their high bytes.
// (Samples scaled up from 8 bits have equal bytes and cannot tell.)
TEST(DecodePicture, SixteenBitPnmShowsTheHighByteOfEachSample)
{
    const std::string header = "P6\n2 1\n65535\n";
    std::vector<unsigned char> bytes(header.begin(), header.end());
    const unsigned char samples[] = {0x12, 0x34, 0x80, 0x01, 0xFE, 0xFF, 0x00, 0xFF, 0x7F, 0x00, 0x01, 0x02};
    bytes.insert(bytes.end(), samples, samples + sizeof samples);
    Dib dib;
    ASSERT_EQ(DecodeToDib(bytes, bytes.size(), &dib), kSpiSuccess);
    ASSERT_EQ(dib.info[14], 24);
    const std::vector<unsigned char> row(dib.bits.begin(), dib.bits.begin() + 6);
    const std::vector<unsigned char> blue_green_red = {0xFE, 0x80, 0x12, 0x01, 0x7F, 0x00};
    EXPECT_EQ(row, blue_green_red);
}

// An empty IDAT chunk before the picture's data is legal; stb_image then
// copies 0 bytes to a null buffer, which must not stop the decode.
TEST(DecodePicture, PngWithAnEmptyFirstDataChunk)
{
    std::vector<unsigned char> bytes = ReadFixture("png_rgba.png");
    const unsigned char idat[] = {'I', 'D', 'A', 'T'};
    const auto first = std::search(bytes.begin(), bytes.end(), idat, idat + 4);
    ASSERT_NE(first, bytes.end());
    const unsigned char empty_chunk[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    bytes.insert(first - 4, empty_chunk, empty_chunk + sizeof empty_chunk);
    Dib dib;
    ASSERT_EQ(DecodeToDib(bytes, bytes.size(), &dib), kSpiSuccess);
    ExpectQuadrants(dib.info.data(), dib.bits.data(), {"png_rgba.png", kColourQuadrants, 1, 0});
}

TEST(DecodePicture, RefusesPicturesTooLargeToHoldBeforeDecoding)
{
    struct Case {
        std::vector<unsigned char> bytes;
        const char* what;
    } const cases[] = {
        {BmpHeader(16385, 1), "BMP one pixel too wide"},
        {BmpHeader(1, 16385), "BMP one pixel too high"},
        {BmpHeader(16000, 16001), "BMP over 256 megapixels"},
        {JpegHeader(16385, 8), "JPEG one pixel too wide"},
        {JpegHeader(20000, 20000), "JPEG far too large"},
        {JpegHeader(16000, 16001), "JPEG over 256 megapixels"},
    };
    for (const Case& c : cases) {
        Dib dib;
        EXPECT_EQ(DecodeToDib(c.bytes, c.bytes.size(), &dib), kSpiOutOfMemory) << c.what;
        PictureHeader header;
        EXPECT_EQ(ReadPictureHeader(c.bytes.data(), c.bytes.size(), &header), kSpiOutOfMemory) << c.what;
    }
}

TEST(DecodePicture, AnswersUnknownAndEmptyInput)
{
    const std::vector<unsigned char> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    Dib dib;
    EXPECT_EQ(DecodeToDib(text, text.size(), &dib), kSpiUnknownFormat);
    EXPECT_EQ(DecodeToDib(text, 0, &dib), kSpiUnknownFormat);
    // A header that fits but pixels that are missing altogether.
    const std::vector<unsigned char> bmp = BmpHeader(16, 16);
    EXPECT_EQ(DecodeToDib(bmp, bmp.size(), &dib), kSpiBrokenData);
}

// A cut-off file must never pass for a picture that differs from the whole
// one: every cut either fails with a code or leaves out only bytes the
// decoder never needs (a GIF's later frames and trailer, a PSD's last pad
// byte). Without the check for reads past the end, stb_image would fill the
// missing pixels with zeros and report success.
TEST(DecodePicture, EveryTruncationFailsOrGivesTheWholePicture)
{
    for (const PictureFixture& fixture : kPictureFixtures) {
        const std::vector<unsigned char> bytes = ReadFixture(fixture.name);
        Dib whole;
        ASSERT_EQ(DecodeToDib(bytes, bytes.size(), &whole), kSpiSuccess) << fixture.name;
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            Dib cut;
            const int result = DecodeToDib(bytes, length, &cut);
            if (result == kSpiSuccess) {
                EXPECT_EQ(cut.info, whole.info) << fixture.name << " cut at " << length;
                EXPECT_EQ(cut.bits, whole.bits) << fixture.name << " cut at " << length;
            } else {
                EXPECT_TRUE(result == kSpiUnknownFormat || result == kSpiBrokenData || result == kSpiOutOfMemory)
                    << fixture.name << " cut at " << length << " gave " << result;
            }
        }
        // Cutting into the pixels is noticed, not only cutting into the header.
    }
}

// Flipped bytes anywhere: a code or some picture, never a read out of bounds
// (AddressSanitizer watches) and never a DIB that disagrees with its header.
TEST(DecodePicture, CorruptedBytesGiveACodeOrAConsistentPicture)
{
    for (const PictureFixture& fixture : kPictureFixtures) {
        const std::vector<unsigned char> bytes = ReadFixture(fixture.name);
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            for (const unsigned char mask : {0xFF, 0x80, 0x01}) {
                std::vector<unsigned char> broken = bytes;
                broken[at] ^= mask;
                Dib dib;
                const int result = DecodeToDib(broken, broken.size(), &dib);
                if (result != kSpiSuccess) {
                    EXPECT_TRUE(result == kSpiUnknownFormat || result == kSpiBrokenData || result == kSpiOutOfMemory)
                        << fixture.name << " flipped at " << at << " gave " << result;
                    continue;
                }
                const int width = DibInt(dib.info.data(), 4);
                const int height = DibInt(dib.info.data(), 8);
                EXPECT_GT(width, 0);
                EXPECT_GT(height, 0);
                EXPECT_EQ(static_cast<std::size_t>(DibInt(dib.info.data(), 20)), dib.bits.size());
            }
        }
    }
}

}  // namespace
