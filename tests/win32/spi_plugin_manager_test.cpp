// The bundled image plug-in as the saver uses it: installed in a plug-in
// folder, found and loaded by PluginManager in its decoding host, decoding a
// photo-sized JPEG.

#include "plugins/decoded_picture.h"
#include "plugins/plugin_manager.h"
#include "tests/plugins/plugin_fixture.h"
#include "tests/spi_support/bundled_plugin.h"
#include "tests/spi_support/picture_fixtures.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The pixel (x, y), y counted from the top, of a bottom-up 24-bit DIB, as
// red, green, blue.
void PixelAt(const BITMAPINFO* info, const void* bits, int x, int y, int* rgb)
{
    const int stride = (info->bmiHeader.biWidth * 3 + 3) / 4 * 4;
    const unsigned char* p =
        static_cast<const unsigned char*>(bits) + (info->bmiHeader.biHeight - 1 - y) * stride + x * 3;
    rgb[0] = p[2];
    rgb[1] = p[1];
    rgb[2] = p[0];
}

// The photo (made at build time, see tests/win32/CMakeLists.txt) is a
// 3000 x 2000 plasma picture with a red block at its top left and a blue one
// at its bottom right, so the rows must arrive bottom-up and unturned.
TEST(BundledPlugin, PluginManagerLoadsItAndDecodesAPhotoSizedJpeg)
{
    ScratchFolder folder;
    ASSERT_TRUE(CopyFileA(BundledPluginPath().c_str(), folder.Make("mossfern_image.spi").c_str(), FALSE))
        << BundledPluginPath();
    PluginManager plugins;
    plugins.Load((folder.path() + "\\*").c_str());
    ASSERT_EQ(plugins.plugin_count, 1);
    EXPECT_STREQ(plugins.PluginAt(0)->name, "mossfern_image.spi");
    for (const char* claimed : {"a.jpg", "b.JPEG", "c.png", "d.gif", "e.bmp", "f.tga", "g.psd", "h.ppm", "i.pgm"})
        EXPECT_EQ(plugins.IsSupported(claimed), 1) << claimed;
    EXPECT_EQ(plugins.IsSupported("readme.txt"), -1);

    DecodedPicture picture;
    ASSERT_EQ(plugins.Decode(MOSSFERN_SPI_PHOTO, picture), 1) << MOSSFERN_SPI_PHOTO;
    const BITMAPINFO* const info = static_cast<const BITMAPINFO*>(picture.Info());
    const MappedBits bits_view = picture.MapBits(0, static_cast<std::size_t>(picture.BitsSize()));
    ASSERT_TRUE(bits_view);
    const void* const bits = bits_view.Data();
    const std::size_t bits_size = bits_view.Size();
    const std::size_t info_size = picture.InfoSize();
    EXPECT_EQ(info->bmiHeader.biWidth, 3000);
    EXPECT_EQ(info->bmiHeader.biHeight, 2000);
    EXPECT_EQ(info->bmiHeader.biBitCount, 24);
    EXPECT_EQ(info->bmiHeader.biSizeImage, 9000u * 2000u);
    EXPECT_GE(bits_size, info->bmiHeader.biSizeImage);
    EXPECT_GE(info_size, sizeof(BITMAPINFOHEADER));
    int rgb[3];
    PixelAt(info, bits, 150, 100, rgb);
    EXPECT_GT(rgb[0], 230);
    EXPECT_LT(rgb[1], 25);
    EXPECT_LT(rgb[2], 25);
    PixelAt(info, bits, 2850, 1900, rgb);
    EXPECT_LT(rgb[0], 25);
    EXPECT_LT(rgb[1], 25);
    EXPECT_GT(rgb[2], 230);
}

// The host decodes a picture into the last one's section once the saver
// holds nothing of it: a picture still held, or a view of it, keeps its
// pixels while the next one decodes, and a picture decoded into a section
// used before is the picture decoded into a fresh one.
TEST(BundledPlugin, APictureHeldKeepsItsPixelsAndAReusedSectionHoldsTheNextPictureWhole)
{
    ScratchFolder folder;
    ASSERT_TRUE(CopyFileA(BundledPluginPath().c_str(), folder.Make("mossfern_image.spi").c_str(), FALSE));
    PluginManager plugins;
    plugins.Load((folder.path() + "\\*").c_str());
    ASSERT_EQ(plugins.plugin_count, 1);
    std::string paths[2];
    // Two pictures of one size and depth, so either fits the other's section.
    const char* const names[2] = {"bmp_24bit.bmp", "jpeg_baseline.jpg"};
    for (int i = 0; i < 2; ++i) {
        paths[i] = FixturePath(names[i]);
        for (char& c : paths[i]) {
            if (c == '/')
                c = '\\';
        }
    }
    const auto bytes_of = [](const DecodedPicture& picture) {
        const MappedBits bits = picture.MapBits(0, static_cast<std::size_t>(picture.BitsSize()));
        const unsigned char* const data = static_cast<const unsigned char*>(bits.Data());
        return bits ? std::vector<unsigned char>(data, data + bits.Size()) : std::vector<unsigned char>();
    };
    DecodedPicture first;
    ASSERT_EQ(plugins.Decode(paths[0].c_str(), first), 1) << paths[0];
    const std::vector<unsigned char> first_bytes = bytes_of(first);
    ASSERT_FALSE(first_bytes.empty());
    std::vector<unsigned char> second_bytes;
    {
        const MappedBits view = first.MapBits(0, static_cast<std::size_t>(first.BitsSize()));
        first = DecodedPicture();  // the view alone still holds the section
        DecodedPicture second;
        ASSERT_EQ(plugins.Decode(paths[1].c_str(), second), 1) << paths[1];
        second_bytes = bytes_of(second);
        ASSERT_EQ(second_bytes.size(), first_bytes.size());
        ASSERT_NE(second_bytes, first_bytes);
        const unsigned char* const held = static_cast<const unsigned char*>(view.Data());
        EXPECT_EQ(std::vector<unsigned char>(held, held + view.Size()), first_bytes);
    }
    // Nothing is held now: each decode may take the last one's section.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 2; ++i) {
            DecodedPicture again;
            ASSERT_EQ(plugins.Decode(paths[i].c_str(), again), 1) << paths[i];
            EXPECT_EQ(bytes_of(again), i == 0 ? first_bytes : second_bytes) << paths[i] << " round " << round;
        }
    }
}

}  // namespace
