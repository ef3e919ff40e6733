// A plug-in's portable decoding against independent decoders: the same
// conformance pictures as the Wine test of the real DLL
// (tests/win32/spi_conformance_test.cpp), decoded here as GetPicture decodes
// them (the header, then straight into the DIB's block) so that the native
// build runs every colour type, depth and coding through the libraries under
// AddressSanitizer and UndefinedBehaviorSanitizer. The plug-in is the one
// whose ExportedPlugin the program links (spi/image/mossfern_image.cpp or
// spi/heif/mossfern_heif.cpp).

#include "plugins/susie_result.h"
#include "spi/decode/dib_writer.h"
#include "spi/decode/picture_decoder.h"
#include "spi/plugin/picture_plugin.h"
#include "tests/spi_support/conformance_cases.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

namespace {

struct Decoded {
    int result = -1;
    PictureHeader header = {};
    std::vector<unsigned char> pixels;  // the DIB's block
};

// From a block of exactly the file's size, so that AddressSanitizer sees
// any read past its end.
Decoded DecodeWith(const std::vector<unsigned char>& bytes, const PluginSettings& settings)
{
    Decoded decoded;
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    decoded.result = ReadPictureHeader(ExportedPlugin().formats, exact.get(), bytes.size(), &decoded.header);
    if (decoded.result != SusieSuccess)
        return decoded;
    const PixelWalk shown = OrientationWalk(decoded.header.orientation, decoded.header.width, decoded.header.height);
    // A header within the limits may still ask for more than a 32-bit
    // process can give, where the plug-in's own block fails to allocate.
    try {
        decoded.pixels.assign(DibBitsSize(shown.width, shown.height, decoded.header.bit_count), 0xA5);
    } catch (const std::bad_alloc&) {
        decoded.result = SusieOutOfMemory;
        return decoded;
    }
    decoded.result = DecodePictureToDib(exact.get(), bytes.size(), decoded.header, settings, nullptr, nullptr,
                                        decoded.pixels.data());
    if (decoded.result != SusieSuccess)
        decoded.pixels.clear();
    return decoded;
}

Decoded Decode(const std::vector<unsigned char>& bytes)
{
    return DecodeWith(bytes, PluginSettings());
}

TEST(ConformanceDecode, EveryPictureMatchesTheIndependentDecoder)
{
    int pictures = 0;
    for (const ConformanceCase& c : ReadConformanceCases()) {
        if (c.kind != "picture")
            continue;
        ++pictures;
        SCOPED_TRACE(c.name);
        const Decoded decoded = Decode(ReadConformanceFile(c.name));
        ASSERT_EQ(decoded.result, SusieSuccess);
        // The reference is the picture as shown, its orientation applied.
        const PixelWalk shown =
            OrientationWalk(decoded.header.orientation, decoded.header.width, decoded.header.height);
        EXPECT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        ASSERT_EQ(decoded.header.bit_count, c.bits);
        ExpectMatchesReference(c, c.bits, decoded.pixels);
        if (c.twin != "-") {
            EXPECT_TRUE(Decode(ReadConformanceFile(c.twin)).pixels == decoded.pixels) << "differs from " << c.twin;
        }
    }
    EXPECT_GE(pictures, MOSSFERN_CONFORMANCE_MINIMUM) << "no manifest in " << MOSSFERN_CONFORMANCE;
}

// Through the profile with colour profiles on, the stored numbers with them
// off, in the DIB as GetPicture makes it and through the whole-picture
// decode (the path of every picture that is turned, and of every format but
// JPEG).
TEST(ConformanceDecode, ColourPicturesMatchLcms2AndTheirStoredNumbersWhenOff)
{
    if (MOSSFERN_CONFORMANCE_COLOUR_MINIMUM == 0)
        GTEST_SKIP() << "this plug-in's pictures carry no colour profiles yet";
    PluginSettings off;
    off.colour_profiles = false;
    int pictures = 0;
    for (const ConformanceCase& c : ReadConformanceCases()) {
        if (c.kind != "colour")
            continue;
        ++pictures;
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> bytes = ReadConformanceFile(c.name);
        const Decoded on = Decode(bytes);
        ASSERT_EQ(on.result, SusieSuccess);
        ASSERT_EQ(on.header.width, c.width);
        ASSERT_EQ(on.header.height, c.height);
        ASSERT_EQ(on.header.bit_count, c.bits);
        ExpectMatchesColourReference(c, c.bits, on.pixels);
        const Decoded blind = DecodeWith(bytes, off);
        ASSERT_EQ(blind.result, SusieSuccess);
        ExpectMatchesBlindReference(c, c.bits, blind.pixels);

        DecodedPicture picture;
        ASSERT_EQ(
            DecodePicture(ExportedPlugin().formats, bytes.data(), bytes.size(), PluginSettings(), nullptr, &picture),
            SusieSuccess);
        std::vector<unsigned char> written(DibBitsSize(c.width, c.height, c.bits));
        WriteDibPixels(written.data(), picture.bit_count, picture.pixels, picture.channels, picture.walk);
        ReleaseDecodedPicture(&picture);
        ExpectMatchesColourReference(c, c.bits, written);
    }
    EXPECT_GE(pictures, MOSSFERN_CONFORMANCE_COLOUR_MINIMUM) << "no colour cases in " << MOSSFERN_CONFORMANCE;
}

TEST(ConformanceDecode, DamagedFilesGiveACodeOrTheSamePictureEveryRun)
{
    int damaged = 0;
    for (const ConformanceCase& c : ReadConformanceCases()) {
        if (c.kind != "broken")
            continue;
        ++damaged;
        SCOPED_TRACE(c.name);
        ExpectTheSameEveryRun(ReadConformanceFile(c.name), Decode);
    }
    EXPECT_GE(damaged, 8);
}

}  // namespace
