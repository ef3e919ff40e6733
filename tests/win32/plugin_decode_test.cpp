// How the plug-in manager asks its plug-ins to decode: which plug-ins, in
// which order, at which offsets, and what it hands back.

#include "plugins/plugin_manager.h"
#include "tests/plugins/plugin_fixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> CallsAt(const std::string& path, const std::vector<int>& offsets)
{
    std::vector<std::string> calls;
    for (const int offset : offsets)
        calls.push_back("GetPicture " + std::to_string(offset) + " " + path);
    return calls;
}

void FreePicture(void* bits, BITMAPINFO* info)
{
    HLOCAL const pixel_handle = LocalHandle(bits);
    HLOCAL const info_handle = LocalHandle(info);
    LocalUnlock(pixel_handle);
    LocalFree(pixel_handle);
    LocalUnlock(info_handle);
    LocalFree(info_handle);
}

// Decodes and frees; 1 when a picture came back.
int DecodeOnce(const PluginManager& plugins, const std::string& path)
{
    BITMAPINFO* info = nullptr;
    DWORD bits_size = 0;
    DWORD info_size = 0;
    void* const bits = plugins.Decode(path.c_str(), &info, &bits_size, &info_size);
    if (bits == nullptr)
        return 0;
    FreePicture(bits, info);
    return 1;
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
        PluginManager plugins;
        LoadOnePlugin(folder, "ext=*.pic\nonly_offset=" + std::to_string(c.only_offset) + "\n", plugins);
        const std::string picture = folder.Path("x.pic");
        EXPECT_EQ(DecodeOnce(plugins, picture), c.decoded) << c.only_offset;
        EXPECT_EQ(folder.Calls("p.spi"), CallsAt(picture, c.tried)) << c.only_offset;
    }
}

TEST(PluginDecode, FirstPluginFoundDecodesAndTheSecondOnlyWhenItFailsEverywhere)
{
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
    EXPECT_EQ(plugins.IsSupported(folder.Path("x.gif").c_str()), -1);
    EXPECT_EQ(DecodeOnce(plugins, folder.Path("x.jpg")), 1);
    EXPECT_EQ(DecodeOnce(plugins, folder.Path("x.gif")), 0);
    EXPECT_TRUE(folder.Calls("png.spi").empty());
    EXPECT_EQ(folder.Calls("jpeg.spi"), CallsAt(folder.Path("x.jpg"), {0}));
}

TEST(PluginDecode, HandsBackBothLockedBlocksAndTheirSizes)
{
    PluginFolder folder;
    PluginManager plugins;
    LoadOnePlugin(folder, "ext=*.pic\nwidth=5\nheight=3\nbits=8\ncolor=102030\nbits_bytes=9\n", plugins);

    BITMAPINFO* info = nullptr;
    DWORD bits_size = 0;
    DWORD info_size = 0;
    void* const bits = plugins.Decode(folder.Path("x.pic").c_str(), &info, &bits_size, &info_size);
    ASSERT_NE(bits, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bmiHeader.biWidth, 5);
    EXPECT_EQ(info->bmiHeader.biHeight, 3);
    EXPECT_EQ(info->bmiHeader.biBitCount, 8);
    EXPECT_EQ(info->bmiColors[0].rgbRed, 0x10);
    // A pixel block shorter than the header promises (8 x 3 bytes) is
    // reported at its real size, for the caller to check.
    EXPECT_EQ(bits_size, LocalSize(LocalHandle(bits)));
    EXPECT_GE(bits_size, 9u);
    EXPECT_LT(bits_size, 24u);
    EXPECT_EQ(info_size, LocalSize(LocalHandle(info)));
    EXPECT_GE(info_size, 40u + 256 * 4);
    FreePicture(bits, info);
}

TEST(PluginDecode, FailureLeavesTheOutputsAlone)
{
    PluginFolder folder;
    PluginManager plugins;
    LoadOnePlugin(folder, "ext=*.pic\ndecode=fail\n", plugins);

    BITMAPINFO* const before = reinterpret_cast<BITMAPINFO*>(0x1234);
    BITMAPINFO* info = before;
    DWORD bits_size = 77;
    DWORD info_size = 88;
    EXPECT_EQ(plugins.Decode(folder.Path("x.pic").c_str(), &info, &bits_size, &info_size), nullptr);
    EXPECT_EQ(info, before);
    EXPECT_EQ(bits_size, 77u);
    EXPECT_EQ(info_size, 88u);
}

TEST(PluginDecode, MatchesExtensionUsesThePluginsList)
{
    PluginFolder folder;
    PluginManager plugins;
    LoadOnePlugin(folder, "ext=*.jpg;*.jpeg\n", plugins);
    const PluginEntry* const plugin = plugins.PluginAt(0);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugins.MatchesExtension("A.JPEG", plugin), 1);
    EXPECT_EQ(plugins.MatchesExtension("C:\\my.jpg\\readme", plugin), 1);
    EXPECT_EQ(plugins.MatchesExtension("a.jp", plugin), 0);
    EXPECT_EQ(plugins.MatchesExtension("a.jpg", nullptr), 0);
}

}  // namespace
