// How the plug-in manager asks its plug-ins to decode: which plug-ins, in
// which order, at which offsets, and what it hands back through the
// decoding host's shared memory.

#include "plugins/decoded_picture.h"
#include "plugins/plugin_manager.h"
#include "tests/plugins/plugin_fixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Installs test plug-ins into a folder of their own, scripts their answers through side-car text,
// lets a PluginManager load them and then checks Decode from both sides: by its result and output
// blocks, and by the calls a plug-in logged. CallsAt spells out the log one plug-in should hold
// for a path, so a comparison fails on a missing, extra or reordered call. Side-cars must be
// written before Load, which already builds the extension list that later decides whether a
// plug-in is asked at all.
std::vector<std::string> CallsAt(const std::string& path, const std::vector<int>& offsets)
{
    std::vector<std::string> calls;
    for (const int offset : offsets)
        calls.push_back("GetPicture " + std::to_string(offset) + " " + path);
    return calls;
}

// Decodes and frees; 1 when a picture came back.
int DecodeOnce(PluginManager& plugins, const std::string& path)
{
    DecodedPicture picture;
    return plugins.Decode(path.c_str(), picture);
}

// Installs one plug-in, "p.spi", with that side-car and loads it.
void LoadOnePlugin(PluginFolder& folder, const std::string& sidecar, PluginManager& plugins)
{
    ASSERT_EQ(folder.Install({"p.spi"}).size(), 1u);
    ASSERT_EQ(folder.Configure("p.spi", sidecar), 1);
    plugins.Load(folder.Pattern().c_str());
    ASSERT_EQ(plugins.plugin_count, 1);
}

TEST(PluginDecode, TriesTheOffsetsInOrderUntilOneSucceeds)
{
    // The plug-in succeeds at only_offset alone, and tried is its whole log. For 512 the fifth
    // call succeeds; 640, one step of 128 further, gives the same five calls but a result of 0,
    // since the manager stops after 512.
    struct Case {
        int only_offset;
        int decoded;
        std::vector<int> tried;
    } const cases[] = {
        {0, 1, {0}},
        {128, 1, {0, 128}},
        {512, 1, {0, 128, 256, 384, 512}},
        {640, 0, {0, 128, 256, 384, 512}},
    };
    for (const Case& c : cases) {
        PluginFolder folder;
        // Declared after the folder and so destroyed before it: the libraries are unloaded first,
        // and Windows will not delete the file of a loaded DLL.
        PluginManager plugins;
        LoadOnePlugin(folder, "ext=*.pic\nonly_offset=" + std::to_string(c.only_offset) + "\n", plugins);
        const std::string picture = folder.Path("x.pic");
        EXPECT_EQ(DecodeOnce(plugins, picture), c.decoded) << c.only_offset;
        EXPECT_EQ(folder.Calls("p.spi"), CallsAt(picture, c.tried)) << c.only_offset;
    }
}

TEST(PluginDecode, FirstPluginFoundDecodesAndTheSecondOnlyWhenItFailsEverywhere)
{
    // The second plug-in can decode in every row, so Decode returns 1 throughout; the rows differ
    // in who was asked. With fail, the first is tried at all five offsets and the second succeeds
    // at its first, 0.
    struct Case {
        const char* first_decode;
        std::vector<int> first_tried;
        std::vector<int> second_tried;
    } const cases[] = {
        {"ok", {0}, {}},
        {"fail", {0, 128, 256, 384, 512}, {0}},
        // Success without blocks is no success: the manager goes on.
        {"null", {0, 128, 256, 384, 512}, {0}},
    };
    for (const Case& c : cases) {
        PluginFolder folder;
        // The roles go by position in the returned order, not by name, because which file the
        // search yields first depends on the file system.
        const std::vector<std::string> order = folder.Install({"one.spi", "two.spi"});
        ASSERT_EQ(order.size(), 2u);
        ASSERT_EQ(folder.Configure(order[0], std::string("ext=*.jpg\ndecode=") + c.first_decode + "\n"), 1);
        ASSERT_EQ(folder.Configure(order[1], "ext=*.jpg;*.jpeg\n"), 1);
        PluginManager plugins;
        plugins.Load(folder.Pattern().c_str());
        ASSERT_EQ(plugins.plugin_count, 2);
        EXPECT_EQ(plugins.PluginAt(0)->name, order[0]);  // the chain keeps the scan order

        const std::string picture = folder.Path("x.jpg");
        EXPECT_EQ(DecodeOnce(plugins, picture), 1) << c.first_decode;
        EXPECT_EQ(folder.Calls(order[0]), CallsAt(picture, c.first_tried)) << c.first_decode;
        EXPECT_EQ(folder.Calls(order[1]), CallsAt(picture, c.second_tried)) << c.first_decode;
    }
}

TEST(PluginDecode, PluginIsNeverAskedForAnExtensionItDoesNotClaim)
{
    PluginFolder folder;
    const std::vector<std::string> order = folder.Install({"png.spi", "jpeg.spi"});
    ASSERT_EQ(order.size(), 2u);
    for (const std::string& name : order)
        ASSERT_EQ(folder.Configure(name, name == "png.spi" ? "ext=*.png\n" : "ext=*.jpg\n"), 1);
    PluginManager plugins;
    plugins.Load(folder.Pattern().c_str());

    EXPECT_EQ(plugins.IsSupported(folder.Path("x.jpg").c_str()), 1);
    // No match is -1 here, while Decode below answers 0 for the same path.
    EXPECT_EQ(plugins.IsSupported(folder.Path("x.gif").c_str()), -1);
    EXPECT_EQ(DecodeOnce(plugins, folder.Path("x.jpg")), 1);
    EXPECT_EQ(DecodeOnce(plugins, folder.Path("x.gif")), 0);
    // png.spi stays unasked even for x.gif, which neither plug-in claims: there is no fallback to
    // trying them all.
    EXPECT_TRUE(folder.Calls("png.spi").empty());
    EXPECT_EQ(folder.Calls("jpeg.spi"), CallsAt(folder.Path("x.jpg"), {0}));
}

TEST(PluginDecode, HandsBackBothBlocksAndTheirSizes)
{
    PluginFolder folder;
    PluginManager plugins;
    LoadOnePlugin(folder, "ext=*.pic\nwidth=5\nheight=3\nbits=8\ncolor=102030\nbits_bytes=9\n", plugins);

    DecodedPicture picture;
    ASSERT_EQ(plugins.Decode(folder.Path("x.pic").c_str(), picture), 1);
    ASSERT_TRUE(picture);
    ASSERT_NE(picture.Info(), nullptr);
    const BITMAPINFO* const info = static_cast<const BITMAPINFO*>(picture.Info());
    EXPECT_EQ(info->bmiHeader.biWidth, 5);
    EXPECT_EQ(info->bmiHeader.biHeight, 3);
    EXPECT_EQ(info->bmiHeader.biBitCount, 8);
    EXPECT_EQ(info->bmiColors[0].rgbRed, 0x10);
    EXPECT_EQ(info->bmiColors[1].rgbGreen, 0x20);
    // A pixel block shorter than the header promises (8 x 3 bytes) is
    // reported at its real size (the block's LocalSize), for the caller to
    // check.
    EXPECT_GE(picture.BitsSize(), 9u);
    EXPECT_LT(picture.BitsSize(), 24u);
    EXPECT_GE(picture.InfoSize(), 40u + 256 * 4);
    const MappedBits bits = picture.MapBits(0, static_cast<std::size_t>(picture.BitsSize()));
    ASSERT_TRUE(bits);
    EXPECT_EQ(bits.Size(), picture.BitsSize());
    // Every pixel is index 0, the picture's colour.
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(static_cast<const unsigned char*>(bits.Data())[i], 0) << i;
    // Nothing past the block is handed out.
    EXPECT_FALSE(picture.MapBits(picture.BitsSize(), 1));
    EXPECT_FALSE(picture.MapBits(1, static_cast<std::size_t>(picture.BitsSize())));
    EXPECT_FALSE(picture.MapBits(0, 0));
    EXPECT_TRUE(picture.MapBits(picture.BitsSize() - 1, 1));
}

// Rows mapped one at a time, at offsets that are no multiple of the
// mapping granularity (64 KiB), show the pixels of those rows: the
// checkerboard of 8-pixel cells, row 0 the first in memory.
TEST(PluginDecode, MapsAnyRowsOfThePixelBlock)
{
    PluginFolder folder;
    PluginManager plugins;
    LoadOnePlugin(folder, "ext=*.pic\nwidth=1000\nheight=80\nbits=24\ncolor=102030\ncolor2=A0B0C0\n", plugins);
    DecodedPicture picture;
    ASSERT_EQ(plugins.Decode(folder.Path("x.pic").c_str(), picture), 1);
    constexpr std::size_t kStride = 3000;
    ASSERT_EQ(picture.BitsSize(), kStride * 80);
    for (const int row : {0, 7, 8, 21, 22, 23, 45, 79}) {
        SCOPED_TRACE(row);
        const MappedBits bits = picture.MapBits(std::uint64_t{kStride} * row, kStride);
        ASSERT_TRUE(bits);
        const unsigned char* const pixels = static_cast<const unsigned char*>(bits.Data());
        for (const int x : {0, 7, 8, 999}) {
            const bool second = (x / 8 + row / 8) % 2 == 1;
            const unsigned char* const pixel = pixels + x * 3;
            EXPECT_EQ(pixel[2], second ? 0xA0 : 0x10) << x;  // red; the DIB's order is blue, green, red
            EXPECT_EQ(pixel[1], second ? 0xB0 : 0x20) << x;
            EXPECT_EQ(pixel[0], second ? 0xC0 : 0x30) << x;
        }
    }
}

TEST(PluginDecode, FailureLeavesTheOutputsAlone)
{
    PluginFolder folder;
    PluginManager plugins;
    LoadOnePlugin(folder, "ext=*.pic\nwidth=5\nheight=3\n", plugins);

    // A picture of the caller's own, which a failed decode must neither
    // free nor replace.
    DecodedPicture picture;
    ASSERT_EQ(plugins.Decode(folder.Path("x.pic").c_str(), picture), 1);
    const void* const info_before = picture.Info();
    const std::size_t info_size = picture.InfoSize();
    const std::uint64_t bits_size = picture.BitsSize();
    ASSERT_EQ(folder.Configure("p.spi", "ext=*.pic\ndecode=fail\n"), 1);
    EXPECT_EQ(plugins.Decode(folder.Path("y.pic").c_str(), picture), 0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.Info(), info_before);
    EXPECT_EQ(picture.InfoSize(), info_size);
    EXPECT_EQ(picture.BitsSize(), bits_size);
    EXPECT_EQ(static_cast<const BITMAPINFOHEADER*>(picture.Info())->biWidth, 5);
    EXPECT_TRUE(picture.MapBits(0, static_cast<std::size_t>(bits_size)));
}

TEST(PluginDecode, MatchesExtensionUsesThePluginsList)
{
    PluginFolder folder;
    PluginManager plugins;
    LoadOnePlugin(folder, "ext=*.jpg;*.jpeg\n", plugins);
    const PluginEntry* const plugin = plugins.PluginAt(0);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugins.MatchesExtension("A.JPEG", plugin), 1);
    // The folder part counts too: .jpg stands only in a folder name here, and the answer is still
    // 1.
    EXPECT_EQ(plugins.MatchesExtension("C:\\my.jpg\\readme", plugin), 1);
    EXPECT_EQ(plugins.MatchesExtension("a.jp", plugin), 0);
    EXPECT_EQ(plugins.MatchesExtension("a.jpg", nullptr), 0);
}

}  // namespace
