// The plug-in's portable decoding against independent decoders: the same
// conformance pictures as the Wine test of the real DLL
// (tests/win32/spi_conformance_test.cpp), decoded here as GetPicture decodes
// them (the header, then straight into the DIB's block) so that the native
// build runs every colour type, depth and coding through the libraries under
// AddressSanitizer and UndefinedBehaviorSanitizer.

#include "plugins/susie_result.h"
#include "spi/dib_writer.h"
#include "spi/image_plugin.h"
#include "spi/picture_decoder.h"
#include "tests/spi_support/conformance_cases.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Decoded {
    int result = -1;
    PictureHeader header = {};
    std::vector<unsigned char> pixels;  // the DIB's block
};

// From a block of exactly the file's size, so that AddressSanitizer sees
// any read past its end.
Decoded Decode(const std::vector<unsigned char>& bytes)
{
    Decoded decoded;
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    decoded.result = ReadPictureHeader(kImagePlugin.formats, exact.get(), bytes.size(), &decoded.header);
    if (decoded.result != SusieSuccess)
        return decoded;
    const PixelWalk shown = OrientationWalk(decoded.header.orientation, decoded.header.width, decoded.header.height);
    decoded.pixels.assign(DibBitsSize(shown.width, shown.height, decoded.header.bit_count), 0xA5);
    decoded.result =
        DecodePictureToDib(exact.get(), bytes.size(), decoded.header, nullptr, nullptr, decoded.pixels.data());
    if (decoded.result != SusieSuccess)
        decoded.pixels.clear();
    return decoded;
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
    EXPECT_GT(pictures, 50) << "no manifest in " << MOSSFERN_CONFORMANCE;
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
