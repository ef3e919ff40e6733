#include "plugins/susie_result.h"
#include "spi/decode/dib_writer.h"
#include "spi/decode/picture_decoder.h"
#include "spi/image/image_plugin.h"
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
    const int result = DecodePicture(kImagePlugin.formats, exact.get(), size, PluginSettings(), nullptr, &picture);
    if (result != SusieSuccess)
        return result;
    dib->info.assign(kDibHeaderSize, 0);
    dib->bits.assign(DibBitsSize(picture.walk.width, picture.walk.height, picture.bit_count), 0);
    WriteDibHeader(dib->info.data(), picture.walk.width, picture.walk.height, picture.bit_count);
    WriteDibPixels(dib->bits.data(), picture.bit_count, picture.pixels, picture.channels, picture.walk);
    ReleaseDecodedPicture(&picture);
    return SusieSuccess;
}

TEST(DecodePicture, EveryFormatGivesTheQuadrantColours)
{
    for (const PictureFixture& fixture : kPictureFixtures) {
        const std::vector<unsigned char> bytes = ReadFixture(fixture.name);
        Dib dib;
        ASSERT_EQ(DecodeToDib(bytes, bytes.size(), &dib), SusieSuccess) << fixture.name;
        EXPECT_EQ(DibInt(dib.info.data(), 4), kFixtureWidth) << fixture.name;
        EXPECT_EQ(DibInt(dib.info.data(), 8), kFixtureHeight) << fixture.name;
        // Opaque pictures come as 24 bits, pictures with see-through parts as 32.
        EXPECT_EQ(dib.info[14], fixture.alpha ? 32 : 24) << fixture.name;
        ExpectQuadrants(dib.info.data(), dib.bits.data(), fixture);
    }
}

// The plug-in's own road: the DIB's block first, then the decode straight
// into it. It must give the same bytes as the decoded pixels through the DIB
// writer, for every fixture, every orientation and JPEGs cut off in their
// scans; the block starts dirty, so every byte must be written.
TEST(DecodePictureToDib, GivesTheDibOfTheDecodedPicture)
{
    std::vector<std::vector<unsigned char>> inputs;
    std::vector<std::string> names;
    for (const PictureFixture& fixture : kPictureFixtures)
        names.push_back(fixture.name);
    for (int orientation = 1; orientation <= 8; ++orientation)
        names.push_back("jpeg_orientation_" + std::to_string(orientation) + ".jpg");
    for (const std::string& name : names) {
        const std::vector<unsigned char> bytes = ReadFixture(name);
        inputs.push_back(bytes);
        // A JPEG cut before its last scan, or halfway through its only one.
        const unsigned char scan[] = {0xFF, 0xDA};
        const auto first_scan = std::search(bytes.begin(), bytes.end(), scan, scan + 2);
        const auto last_scan = std::find_end(bytes.begin(), bytes.end(), scan, scan + 2);
        if (name.find(".jpg") != std::string::npos && first_scan != bytes.end())
            inputs.emplace_back(bytes.begin(),
                                last_scan != first_scan ? last_scan : first_scan + (bytes.end() - first_scan) / 2);
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::vector<unsigned char>& bytes = inputs[i];
        Dib written;
        ASSERT_EQ(DecodeToDib(bytes, bytes.size(), &written), SusieSuccess) << "input " << i;
        PictureHeader header;
        ASSERT_EQ(ReadPictureHeader(kImagePlugin.formats, bytes.data(), bytes.size(), &header), SusieSuccess);
        std::vector<unsigned char> bits(written.bits.size(), 0xA5);
        ASSERT_EQ(
            DecodePictureToDib(bytes.data(), bytes.size(), header, PluginSettings(), nullptr, nullptr, bits.data()),
            SusieSuccess);
        EXPECT_EQ(bits, written.bits) << "input " << i;
    }
}

// The gate sees the writes coming down the block, and nothing is written
// below what it let through: the block is filled with a sentinel that must
// still be there, below the gate's mark, every time the gate is asked.
struct GateWatch {
    const std::vector<unsigned char>* block;
    const unsigned char* mark;  // lowest byte let through so far
    int calls;
    int breaches;
};

void WatchWrites(void* context, const unsigned char* lowest)
{
    GateWatch* watch = static_cast<GateWatch*>(context);
    const unsigned char* begin = watch->block->data();
    if (lowest < watch->mark)
        watch->mark = lowest;
    for (const unsigned char* p = begin; p < watch->mark; ++p)
        watch->breaches += *p != 0x5A;
    ++watch->calls;
}

TEST(DecodePictureToDib, WritesNoByteBelowWhatTheGateLetThrough)
{
    for (const char* name : {"jpeg_baseline.jpg", "jpeg_progressive.jpg", "jpeg_grey.jpg", "png_rgba.png"}) {
        const std::vector<unsigned char> bytes = ReadFixture(name);
        PictureHeader header;
        ASSERT_EQ(ReadPictureHeader(kImagePlugin.formats, bytes.data(), bytes.size(), &header), SusieSuccess) << name;
        std::vector<unsigned char> bits(DibBitsSize(header.width, header.height, header.bit_count), 0x5A);
        GateWatch watch = {&bits, bits.data() + bits.size(), 0, 0};
        const WriteGate gate = {WatchWrites, &watch};
        ASSERT_EQ(DecodePictureToDib(bytes.data(), bytes.size(), header, PluginSettings(), nullptr, &gate, bits.data()),
                  SusieSuccess)
            << name;
        EXPECT_GE(watch.calls, 1) << name;
        EXPECT_EQ(watch.mark, bits.data()) << name << ": the whole block was let through";
        EXPECT_EQ(watch.breaches, 0) << name;
    }
}

TEST(DecodePicture, TurnsJpegUprightForEveryExifOrientation)
{
    const PictureFixture upright = {"", kColourQuadrants, 0, 24};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string name = "jpeg_orientation_" + std::to_string(orientation) + ".jpg";
        const std::vector<unsigned char> bytes = ReadFixture(name);
        Dib dib;
        ASSERT_EQ(DecodeToDib(bytes, bytes.size(), &dib), SusieSuccess) << name;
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
        int width, height, bit_count, orientation;
    } const cases[] = {
        {"jpeg_baseline.jpg", 32, 16, 24, 1},
        {"jpeg_orientation_6.jpg", 16, 32, 24, 6},
        {"png_rgba.png", 32, 16, 32, 1},
        {"pnm_grey.pgm", 32, 16, 24, 1},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> bytes = ReadFixture(c.name);
        PictureHeader header;
        ASSERT_EQ(ReadPictureHeader(kImagePlugin.formats, bytes.data(), bytes.size(), &header), SusieSuccess) << c.name;
        EXPECT_EQ(header.width, c.width) << c.name;
        EXPECT_EQ(header.height, c.height) << c.name;
        EXPECT_EQ(header.bit_count, c.bit_count) << c.name;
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

// A baseline JPEG's start up to its first scan: SOI, a SOF0 segment claiming
// the given size and the SOS header, with no tables and no data.
std::vector<unsigned char> JpegHeader(int width, int height)
{
    // clang-format off
    return {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8,
            static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height),
            static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
            3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1,
            0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};
    // clang-format on
}

// A little-endian grey TIFF of one strip claiming the given size: a
// directory of the eight tags a reader needs, and one byte of pixels.
std::vector<unsigned char> TiffHeader(unsigned width, unsigned height)
{
    std::vector<unsigned char> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 8, 0};
    const auto put = [&](unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            tiff.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    const auto entry = [&](unsigned tag, unsigned type, unsigned value) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        put(value, 4);
    };
    const unsigned pixels_at = 10 + 8 * 12 + 4;
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8);  // bits per sample
    entry(259, 3, 1);  // no compression
    entry(262, 3, 1);  // min-is-black
    entry(273, 4, pixels_at);  // the strip's offset
    entry(278, 4, height);  // rows per strip
    entry(279, 4, 1);  // the strip's byte count
    put(0, 4);
    tiff.push_back(0);
    return tiff;
}

// A lossless WebP whose VP8L chunk holds only its header: the signature
// byte and the 14-bit sides less one, then the alpha and version bits.
std::vector<unsigned char> WebpHeader(unsigned width, unsigned height)
{
    const unsigned bits = (width - 1) | ((height - 1) << 14);
    // clang-format off
    return {'R', 'I', 'F', 'F', 18, 0, 0, 0, 'W', 'E', 'B', 'P',
            'V', 'P', '8', 'L', 5, 0, 0, 0,
            0x2F, static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24), 0};
    // clang-format on
}

// 16-bit PNM samples are big-endian, narrowed to 8 bits with rounding as
// Pillow and ImageMagick narrow them (0x00FF is 1, where its low byte would
// be 255). (Samples scaled up from 8 bits have equal bytes and cannot tell.)
TEST(DecodePicture, SixteenBitPnmShowsEachSampleRoundedFromItsHighByteFirst)
{
    const std::string header = "P6\n2 1\n65535\n";
    std::vector<unsigned char> bytes(header.begin(), header.end());
    const unsigned char samples[] = {0x12, 0x34, 0x80, 0x01, 0xFE, 0xFF, 0x00, 0xFF, 0x7F, 0x00, 0x01, 0x02};
    bytes.insert(bytes.end(), samples, samples + sizeof samples);
    Dib dib;
    ASSERT_EQ(DecodeToDib(bytes, bytes.size(), &dib), SusieSuccess);
    ASSERT_EQ(dib.info[14], 24);
    const std::vector<unsigned char> row(dib.bits.begin(), dib.bits.begin() + 6);
    const std::vector<unsigned char> blue_green_red = {0xFE, 0x80, 0x12, 0x01, 0x7F, 0x01};
    EXPECT_EQ(row, blue_green_red);
}

// An empty IDAT chunk before the picture's data is legal and must not stop
// the decode.
TEST(DecodePicture, PngWithAnEmptyFirstDataChunk)
{
    std::vector<unsigned char> bytes = ReadFixture("png_rgba.png");
    const unsigned char idat[] = {'I', 'D', 'A', 'T'};
    const auto first = std::search(bytes.begin(), bytes.end(), idat, idat + 4);
    ASSERT_NE(first, bytes.end());
    const unsigned char empty_chunk[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    bytes.insert(first - 4, empty_chunk, empty_chunk + sizeof empty_chunk);
    Dib dib;
    ASSERT_EQ(DecodeToDib(bytes, bytes.size(), &dib), SusieSuccess);
    ExpectQuadrants(dib.info.data(), dib.bits.data(), {"png_rgba.png", kColourQuadrants, 1, 0});
}

// A raw Photoshop file of one row in colour `mode` (3 RGB, 1 grey), `depth`
// bits a sample: the channels' stored bytes one after the other. With
// `merged_alpha`, a layer info whose negative layer count says that the
// first extra channel is the composite's transparency.
std::vector<unsigned char> PsdComposite(unsigned char mode, unsigned char depth,
                                        const std::vector<std::vector<unsigned char>>& planes, bool merged_alpha)
{
    const int width = static_cast<int>(planes[0].size()) / (depth / 8);
    // clang-format off
    std::vector<unsigned char> psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0,
                                      0, static_cast<unsigned char>(planes.size()), 0, 0, 0, 1,
                                      0, 0, static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
                                      0, depth, 0, mode};
    // clang-format on
    psd.insert(psd.end(), 8, 0);  // no colour mode data, no image resources
    if (merged_alpha)
        psd.insert(psd.end(), {0, 0, 0, 6, 0, 0, 0, 2, 0xFF, 0xFF});
    else
        psd.insert(psd.end(), 4, 0);
    psd.insert(psd.end(), {0, 0});  // raw
    for (const std::vector<unsigned char>& plane : planes)
        psd.insert(psd.end(), plane.begin(), plane.end());
    return psd;
}

std::vector<unsigned char> PsdRow(const std::vector<std::vector<unsigned char>>& planes, bool merged_alpha)
{
    return PsdComposite(3, 8, planes, merged_alpha);
}

// An RGB Photoshop file's header that claims width x height pixels, with a
// single stored pixel.
std::vector<unsigned char> PsdHeader(unsigned long width, unsigned long height)
{
    std::vector<unsigned char> psd = PsdRow({{1}, {2}, {3}}, false);
    for (int i = 0; i < 4; ++i) {
        psd[14 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
        psd[18 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
    }
    return psd;
}

// Photoshop stores a see-through composite blended onto white, c = a * colour
// + (1 - a) * 255, and the blend is undone: colour = 255 - (255 - c) / a.
// A stored colour darker than the blend allows gives a negative colour, held
// at 0; opaque and invisible pixels keep their stored colour.
TEST(DecodePicture, PsdUndoesTheWhiteBlendWithinRange)
{
    const std::vector<unsigned char> psd =
        PsdRow({{10, 255, 90, 90}, {200, 0, 90, 90}, {255, 128, 90, 90}, {128, 64, 255, 0}}, true);
    Dib dib;
    ASSERT_EQ(DecodeToDib(psd, psd.size(), &dib), SusieSuccess);
    ASSERT_EQ(dib.info[14], 32);
    const std::vector<unsigned char> blue_green_red_alpha(dib.bits.begin(), dib.bits.begin() + 16);
    // (10, 200, 255) at 128: red 255 - 245 * 255 / 128 < 0, green
    // 255 - 55 * 255 / 128 = 145.4, blue 255. (255, 0, 128) at 64: red 255,
    // green below 0, blue 255 - 127 * 255 / 64 < 0.
    const std::vector<unsigned char> expected = {255, 145, 0, 128, 0, 0, 255, 64, 90, 90, 90, 255, 90, 90, 90, 0};
    EXPECT_EQ(blue_green_red_alpha, expected);
}

// A fourth channel alone is no transparency (the picture
// psd-unpremultiply.psd that the fuzzer found, taken as see-through and
// un-blended into colours below 0): without the layer info's word the
// composite is opaque and its colours are shown as stored.
TEST(DecodePicture, PsdFourthChannelWithoutMergedTransparencyIsNoAlpha)
{
    const std::vector<unsigned char> psd =
        PsdRow({{10, 255, 90, 90}, {200, 0, 90, 90}, {255, 128, 90, 90}, {128, 64, 255, 0}}, false);
    Dib dib;
    ASSERT_EQ(DecodeToDib(psd, psd.size(), &dib), SusieSuccess);
    ASSERT_EQ(dib.info[14], 24);
    const std::vector<unsigned char> blue_green_red(dib.bits.begin(), dib.bits.begin() + 12);
    const std::vector<unsigned char> expected = {255, 200, 10, 128, 0, 255, 90, 90, 90, 90, 90, 90};
    EXPECT_EQ(blue_green_red, expected);
}

// The blend is undone at 16 bits, before the samples are narrowed: a light
// edge pixel (0xFF80 at 0x0180, 1.5 of 255) is 65535 - 127 / 384 * 65535,
// 171 of 255, where narrowing first (255 at 1) made it white. Grey as RGB.
TEST(DecodePicture, PsdUndoesTheWhiteBlendBeforeNarrowing)
{
    const std::vector<unsigned char> psd =
        PsdComposite(1, 16, {{0xFF, 0x80, 0x80, 0x00, 0xC0, 0x00}, {0x01, 0x80, 0x80, 0x00, 0xFF, 0xFF}}, true);
    Dib dib;
    ASSERT_EQ(DecodeToDib(psd, psd.size(), &dib), SusieSuccess);
    ASSERT_EQ(dib.info[14], 32);
    const std::vector<unsigned char> blue_green_red_alpha(dib.bits.begin(), dib.bits.begin() + 12);
    // 0x8000 at 0x8000: 65535 - 32767 * 65535 / 32768 = 2, 0 of 255; 0xC000
    // opaque: 191.
    const std::vector<unsigned char> expected = {171, 171, 171, 1, 0, 0, 0, 128, 191, 191, 191, 255};
    EXPECT_EQ(blue_green_red_alpha, expected);
}

TEST(DecodePicture, RefusesPicturesTooLargeToHoldBeforeDecoding)
{
    // clang-format off
    struct Case {
        std::vector<unsigned char> bytes;
        const char* what;
    } const cases[] = {
        {BmpHeader(65536, 1), "BMP one pixel too wide"},
        {BmpHeader(1, 65536), "BMP one pixel too high"},
        {BmpHeader(16000, 16001), "BMP over 256 megapixels"},
        {JpegHeader(65535, 4000), "JPEG as wide as can be, over 256 megapixels"},
        {JpegHeader(20000, 20000), "JPEG far too large"},
        {JpegHeader(16000, 16001), "JPEG over 256 megapixels"},
        {TiffHeader(65536, 1), "TIFF one pixel too wide"},
        {TiffHeader(16000, 16001), "TIFF over 256 megapixels"},
        {WebpHeader(16384, 16384), "WebP over 256 megapixels"},
        {PsdHeader(kMaxPictureSide + 1, 1), "PSD one pixel too wide"},
        {PsdHeader(kMaxPictureSide, kMaxPicturePixels / kMaxPictureSide + 1), "PSD over the pixel limit"},
        {PsdHeader(300000, 300000), "PSD far too large"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Dib dib;
        EXPECT_EQ(DecodeToDib(c.bytes, c.bytes.size(), &dib), SusieOutOfMemory) << c.what;
        PictureHeader header;
        EXPECT_EQ(ReadPictureHeader(kImagePlugin.formats, c.bytes.data(), c.bytes.size(), &header), SusieOutOfMemory)
            << c.what;
    }
}

// `header` with `size` bytes of pixels behind it, for a reader that refuses
// a file too short for its rows before it decodes.
std::vector<unsigned char> WithPixelRows(std::vector<unsigned char> header, std::size_t size)
{
    header.resize(header.size() + size, 0);
    return header;
}

// Panoramas: a side is limited only by the formats' own fields, and the
// picture by its pixel count.
TEST(ReadPictureHeader, TakesLongSidesWithinThePixelLimit)
{
    // clang-format off
    struct Case {
        std::vector<unsigned char> bytes;
        int width;
        int height;
    } const cases[] = {
        {JpegHeader(20000, 2000), 20000, 2000},
        {JpegHeader(65535, 600), 65535, 600},
        {JpegHeader(600, 65535), 600, 65535},
        {WithPixelRows(BmpHeader(65535, 1), 196608), 65535, 1},
        {TiffHeader(65535, 600), 65535, 600},
        {TiffHeader(1, 65535), 1, 65535},
    };
    // clang-format on
    for (const Case& c : cases) {
        PictureHeader header;
        ASSERT_EQ(ReadPictureHeader(kImagePlugin.formats, c.bytes.data(), c.bytes.size(), &header), SusieSuccess)
            << c.width << " x " << c.height;
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
    }
}

// Sides whose one strip holds 2 GiB or more: a 64-bit libtiff reads the
// directory and the plug-in finds the picture too large (4); the 32-bit one
// refuses the directory itself, as its strip size overflows (3). Refused
// either way, before a pixel is decoded.
TEST(DecodePicture, RefusesTiffSidesBeyondAnyStrip)
{
    const std::vector<unsigned char> cases[] = {TiffHeader(0x7FFFFFFF, 0x7FFFFFFF), TiffHeader(0xFFFFFFFF, 1)};
    for (const std::vector<unsigned char>& bytes : cases) {
        PictureHeader header;
        const int result = ReadPictureHeader(kImagePlugin.formats, bytes.data(), bytes.size(), &header);
        EXPECT_TRUE(result == SusieOutOfMemory || result == SusieBrokenData) << result;
        Dib dib;
        EXPECT_EQ(DecodeToDib(bytes, bytes.size(), &dib), result);
    }
}

TEST(DecodePicture, AnswersUnknownAndEmptyInput)
{
    const std::vector<unsigned char> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    Dib dib;
    EXPECT_EQ(DecodeToDib(text, text.size(), &dib), SusieUnknownFormat);
    EXPECT_EQ(DecodeToDib(text, 0, &dib), SusieUnknownFormat);
    // A header that fits but pixels that are missing altogether.
    const std::vector<unsigned char> bmp = BmpHeader(16, 16);
    EXPECT_EQ(DecodeToDib(bmp, bmp.size(), &dib), SusieBrokenData);
}

// The shared steps read only the table they are given, as a second plug-in's
// would be: a PNG row alone knows no JPEG, and the row's decoder is the one
// that runs.
TEST(ReadPictureHeader, ReadsOnlyTheFormatsOfTheTableGiven)
{
    const PictureFormat& png = kImagePlugin.formats.rows[1];
    ASSERT_STREQ(png.description, "PNG file");
    const PictureFormatTable png_only = {&png, 1};
    const std::vector<unsigned char> jpeg = ReadFixture("jpeg_baseline.jpg");
    const std::vector<unsigned char> rgba = ReadFixture("png_rgba.png");
    PictureHeader header;
    EXPECT_EQ(ReadPictureHeader(png_only, jpeg.data(), jpeg.size(), &header), SusieUnknownFormat);
    ASSERT_EQ(ReadPictureHeader(png_only, rgba.data(), rgba.size(), &header), SusieSuccess);
    EXPECT_EQ(header.format, &png);
    DecodedPicture picture;
    ASSERT_EQ(DecodePicture(png_only, rgba.data(), rgba.size(), PluginSettings(), nullptr, &picture), SusieSuccess);
    EXPECT_EQ(picture.channels, 4);
    EXPECT_EQ(picture.walk.width, kFixtureWidth);
    ReleaseDecodedPicture(&picture);
    const PictureFormatTable empty = {nullptr, 0};
    EXPECT_EQ(ReadPictureHeader(empty, rgba.data(), rgba.size(), &header), SusieUnknownFormat);
}

// A cut-off file must never pass for a picture that differs from the whole
// one: every cut either fails with a code or leaves out only bytes the
// decoder never needs (a GIF's later frames and trailer, a PSD's last pad
// byte). JPEG is the exception: a photo cut off in its scans is shown as far
// as it decodes, the way a viewer shows a partly downloaded one, at its full
// size and the same in every run.
TEST(DecodePicture, EveryTruncationFailsOrGivesTheWholePicture)
{
    for (const PictureFixture& fixture : kPictureFixtures) {
        const std::vector<unsigned char> bytes = ReadFixture(fixture.name);
        const bool jpeg = std::string(fixture.name).find(".jpg") != std::string::npos;
        Dib whole;
        ASSERT_EQ(DecodeToDib(bytes, bytes.size(), &whole), SusieSuccess) << fixture.name;
        int partial = 0;
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            Dib cut;
            const int result = DecodeToDib(bytes, length, &cut);
            if (result != SusieSuccess) {
                EXPECT_TRUE(result == SusieUnknownFormat || result == SusieBrokenData || result == SusieOutOfMemory)
                    << fixture.name << " cut at " << length << " gave " << result;
                continue;
            }
            EXPECT_EQ(cut.info, whole.info) << fixture.name << " cut at " << length;
            if (jpeg && cut.bits != whole.bits) {
                ++partial;
                Dib again;
                ASSERT_EQ(DecodeToDib(bytes, length, &again), SusieSuccess) << fixture.name << " cut at " << length;
                EXPECT_EQ(again.bits, cut.bits) << fixture.name << " cut at " << length;
                continue;
            }
            EXPECT_EQ(cut.bits, whole.bits) << fixture.name << " cut at " << length;
        }
        if (jpeg) {
            EXPECT_GT(partial, 0) << fixture.name << ": no cut was shown in part";
        }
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
                if (result != SusieSuccess) {
                    EXPECT_TRUE(result == SusieUnknownFormat || result == SusieBrokenData || result == SusieOutOfMemory)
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
