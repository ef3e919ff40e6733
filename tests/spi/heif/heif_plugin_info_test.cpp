// The HEIF plug-in's table as a host meets it: which first bytes it claims
// (the ftyp box's brands), and the info texts and about text it gives.

#include "spi/decode/picture_format.h"
#include "spi/heif/heif_plugin.h"
#include "spi/plugin/plugin_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// An ftyp box: its size, "ftyp", the major brand, a minor version and the
// compatible brands, four characters each.
std::string Ftyp(const std::string& major, const std::string& compatible)
{
    const std::size_t size = 16 + compatible.size();
    std::string box(4, '\0');
    box[3] = static_cast<char>(size);
    return box + "ftyp" + major + std::string(4, '\0') + compatible;
}

// The description of the row that the bytes pick, or "" for none, sniffed
// from a block of exactly their size.
std::string Sniff(const std::string& bytes)
{
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + 1]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    const PictureFormat* const format = SniffPictureFormat(kHeifPlugin.formats, exact.get(), bytes.size());
    return format == nullptr ? std::string() : std::string(format->description);
}

const char kHeic[] = "HEIF picture (HEIC)";
const char kAvif[] = "AVIF picture";

TEST(HeifSniff, KnowsThePictureBrandsWhereverTheFtypBoxNamesThem)
{
    struct Case {
        std::string bytes;
        const char* expected;
    } const cases[] = {
        {Ftyp("heic", "mif1heic"), kHeic},
        {Ftyp("heix", ""), kHeic},
        {Ftyp("hevc", ""), kHeic},
        {Ftyp("heim", ""), kHeic},
        {Ftyp("heis", ""), kHeic},
        {Ftyp("mif1", ""), kHeic},
        {Ftyp("msf1", ""), kHeic},
        {Ftyp("avif", "mif1miaf"), kAvif},
        {Ftyp("avis", ""), kAvif},
        // A generic major brand, the codec named among the compatible ones.
        {Ftyp("mif1", "miafavif"), kAvif},
        {Ftyp("miaf", "heic"), kHeic},
        // Not a picture brand: an MP4 video, a QuickTime film.
        {Ftyp("isom", "iso2mp41"), ""},
        {Ftyp("qt  ", ""), ""},
        // A brand past the box's own size belongs to no ftyp.
        {Ftyp("isom", "") + "heic", ""},
        // The box cut short, another box first, too small a size.
        {Ftyp("heic", "").substr(0, 11), ""},
        {std::string("\0\0\0\x10"
                     "free"
                     "heic"
                     "\0\0\0\0",
                     16),
         ""},
        {std::string("\0\0\0\x08"
                     "ftyp"
                     "heic"
                     "\0\0\0\0",
                     16),
         ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sniff(c.bytes), c.expected) << c.bytes.substr(8, 4) << " " << c.bytes.size();
}

std::string Info(int number)
{
    char text[256];
    const int length = CopyPluginInfo(kHeifPlugin, number, text, sizeof text);
    return std::string(text, static_cast<std::size_t>(length));
}

TEST(HeifPluginInfo, NamesItsFormatsAndExtensions)
{
    EXPECT_EQ(Info(0), "00IN");
    EXPECT_EQ(Info(1).rfind("Mossfern HEIF plug-in ", 0), 0u) << Info(1);
    EXPECT_NE(Info(1).find("(HEIC, AVIF)"), std::string::npos);
    EXPECT_EQ(Info(2), "*.avif");
    EXPECT_EQ(Info(3), kAvif);
    EXPECT_EQ(Info(4), "*.heic;*.heif;*.hif");
    EXPECT_EQ(Info(5), kHeic);
    EXPECT_EQ(Info(6), "");
}

TEST(HeifPluginInfo, AboutTextCreditsTheLibrariesAndTheirLicences)
{
    char text[1024];
    const int length = kHeifPlugin.format_about(text, sizeof text);
    ASSERT_GT(length, 0);
    ASSERT_LT(static_cast<std::size_t>(length), sizeof text) << "the about box would cut its text";
    const std::string about(text);
    for (const char* credit : {"libheif 1.15.1 (GNU LGPL 3.0)", "libde265 1.0.11 (GNU LGPL 3.0)",
                               "dav1d 1.0.0 (BSD 2-clause)", "licenses folder"})
        EXPECT_NE(about.find(credit), std::string::npos) << credit << " in " << about;
    EXPECT_EQ(about.rfind(kHeifPlugin.title, 0), 0u);
}

}  // namespace
