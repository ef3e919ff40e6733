// The HEIF plug-in's answers to damaged and hostile files, one by one: the
// conformance test only asks for a code or the same picture every run; here
// each kind of damage must give the code that says what is wrong, and a
// picture too large must be refused from its header, before any pixel is
// decoded or allocated.

#include "plugins/susie_result.h"
#include "spi/decode/picture_decoder.h"
#include "spi/heif/heif_plugin.h"
#include "tests/spi_support/conformance_cases.h"
#include "tests/spi_support/heif_hostile_cases.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

struct Outcome {
    int header = -1;  // ReadPictureHeader's result
    int decode = -1;  // DecodePicture's
};

Outcome Read(const std::string& name)
{
    const std::vector<unsigned char> bytes = ReadConformanceFile(name);
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    Outcome outcome;
    PictureHeader header;
    outcome.header = ReadPictureHeader(kHeifPlugin.formats, exact.get(), bytes.size(), &header);
    DecodedPicture picture;
    outcome.decode = DecodePicture(kHeifPlugin.formats, exact.get(), bytes.size(), PluginSettings(), nullptr, &picture);
    if (outcome.decode == SusieSuccess)
        ReleaseDecodedPicture(&picture);
    return outcome;
}

TEST(HeifHostile, EachDamageGivesItsCode)
{
    struct Case {
        const char* suffix;
        int header;  // -1: any code, as long as the decode refuses
        int decode;
    } const cases[] = {
        // Sizes beyond the plug-in's limits are too large to hold, from the
        // header alone; a side of 0 is no picture.
        {"_absurd_size", SusieOutOfMemory, SusieOutOfMemory},
        {"_beyond_side_size", SusieOutOfMemory, SusieOutOfMemory},
        {"_zero_size", -1, -1},
        // Within the limits, but far more than the coded bytes hold: the
        // header passes, the decode cannot.
        {"_huge_size", SusieSuccess, -1},
        // libheif checks every item's extents against the file as it reads
        // the boxes.
        {"_truncated_half", -1, -1},
        {"_truncated_to_boxes", SusieBrokenData, SusieBrokenData},
        {"_meta_too_long", SusieBrokenData, SusieBrokenData},
        {"_meta_too_short", SusieBrokenData, SusieBrokenData},
        {"_huge_box", -1, -1},
        {"_item_beyond_end", SusieBrokenData, SusieBrokenData},
        // A grid's header is whole; only its decode finds tiles missing.
        {"_grid_missing_tiles", SusieSuccess, -1},
    };
    for (const char* kind : {"heic", "avif"}) {
        for (const Case& c : cases) {
            const std::string name = std::string(kind) + c.suffix + "." + kind;
            SCOPED_TRACE(name);
            const Outcome outcome = Read(name);
            if (c.header >= 0)
                EXPECT_EQ(outcome.header, c.header);
            else
                EXPECT_TRUE(outcome.header == SusieBrokenData || outcome.header == SusieOutOfMemory) << outcome.header;
            if (c.decode >= 0)
                EXPECT_EQ(outcome.decode, c.decode);
            else
                EXPECT_TRUE(outcome.decode == SusieBrokenData || outcome.decode == SusieOutOfMemory) << outcome.decode;
        }
    }
}

TEST(HeifHostile, FilesThatWouldRunLongAreRefusedWithinSeconds)
{
    int cases = 0;
    for (const char* kind : {"heic", "avif"}) {
        for (const HeifHostileCase& c : kHeifHostileCases) {
            const std::string name = std::string(kind) + c.suffix + "." + kind;
            SCOPED_TRACE(name);
            const auto start = std::chrono::steady_clock::now();
            const Outcome outcome = Read(name);
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(outcome.header, c.header);
            EXPECT_EQ(outcome.decode, c.decode);
            EXPECT_LT(took, kHostileHangGuard);
            ++cases;
        }
    }
    // Every hostile file the generator wrote is one of these.
    int written = 0;
    for (const ConformanceCase& c : ReadConformanceCases())
        written += c.kind == "hostile" ? 1 : 0;
    EXPECT_EQ(written, cases);
}

}  // namespace
