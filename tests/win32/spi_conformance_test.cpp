// A bundled plug-in against independent decoders: every picture that
// tests/spi_support/make_conformance.py (for mossfern_image.spi) or
// make_heif_conformance.py (for mossfern_heif.spi) made at build time,
// decoded by the real DLL (MOSSFERN_CONFORMANCE_PLUGIN) through GetPicture
// and compared pixel by pixel with what libpng and libtiff (through
// ImageMagick), tiff2rgba, Pillow, djpeg, dwebp, djxl, heif-convert or
// avifdec read from the same file, and the pictures with colour profiles
// with what lcms2's own tificc makes of them, and no thread a decoder
// started outlives its GetPicture. Damaged files must give a
// result code or the same picture in every run, whatever the heap and stack
// held before. MOSSFERN_CONFORMANCE_MINIMUM (and _COLOUR_MINIMUM) is how
// many pictures (with colour profiles) the plug-in's manifest has at least,
// so that a lost manifest fails.

#include "common/local_block.h"
#include "common/win32_handles.h"
#include "plugins/susie_exports.h"
#include "tests/spi_support/bundled_plugin.h"
#include "tests/spi_support/conformance_cases.h"
#include "tests/support/process_threads.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

struct Dib {
    int result = -1;
    int width = 0;
    int height = 0;
    int bits = 0;
    std::vector<unsigned char> pixels;  // as handed over, rows bottom-up
};

class SpiConformance : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        module_.Reset(LoadLibraryA(BundledPluginPath(MOSSFERN_CONFORMANCE_PLUGIN).c_str()));
        get_picture_ = FindExport<GetPictureProc>(module_.Get(), "GetPicture");
        get_picture_info_ = FindExport<GetPictureInfoProc>(module_.Get(), "GetPictureInfo");
    }

    static void TearDownTestSuite() { module_.Reset(); }

    void SetUp() override
    {
        ASSERT_NE(get_picture_, nullptr) << BundledPluginPath(MOSSFERN_CONFORMANCE_PLUGIN);
        ASSERT_NE(get_picture_info_, nullptr);
        cases_ = ReadConformanceCases();
        ASSERT_GT(cases_.size(), static_cast<std::size_t>(MOSSFERN_CONFORMANCE_MINIMUM))
            << "no manifest in " << MOSSFERN_CONFORMANCE;
    }

    static Dib Decode(const std::vector<unsigned char>& bytes)
    {
        Dib dib;
        HLOCAL info = nullptr;
        HLOCAL bits = nullptr;
        dib.result = get_picture_(reinterpret_cast<LPCSTR>(bytes.data()), static_cast<LONG_PTR>(bytes.size()), 1, &info,
                                  &bits, nullptr, 0);
        if (dib.result != 0)
            return dib;
        const LocalBlock info_block(info);
        const LocalBlock bits_block(bits);
        const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(info_block.Data());
        const unsigned char* pixels = static_cast<const unsigned char*>(bits_block.Data());
        dib.width = header->biWidth;
        dib.height = header->biHeight;
        dib.bits = header->biBitCount;
        const std::size_t stride = (static_cast<std::size_t>(dib.width) * (dib.bits / 8) + 3) / 4 * 4;
        const std::size_t size = stride * static_cast<std::size_t>(dib.height);
        if (bits_block.Size() >= size)
            dib.pixels.assign(pixels, pixels + size);
        return dib;
    }

    // Calls `check` on every case of `kind`, each under its name; gives how
    // many there were.
    template <typename Check>
    int ForEachCase(const char* kind, Check check) const
    {
        int count = 0;
        for (const ConformanceCase& c : cases_) {
            if (c.kind != kind)
                continue;
            ++count;
            SCOPED_TRACE(c.name);
            check(c);
        }
        return count;
    }

    // Decodes the case's file, which must give the size and depth of its
    // reference; every thread the decoders started has ended by the time
    // GetPicture returns.
    static void DecodeAsReference(const ConformanceCase& c, Dib* dib)
    {
        const std::vector<unsigned char> bytes = ReadConformanceFile(c.name);
        const int threads = ThreadsOfThisProcess();
        *dib = Decode(bytes);
        EXPECT_EQ(ThreadsOfThisProcess(), threads);
        ASSERT_EQ(dib->result, 0);
        EXPECT_EQ(dib->width, c.width);
        ASSERT_EQ(dib->height, c.height);
        ASSERT_EQ(dib->bits, c.bits);
    }

    // Loaded once for the suite, unloaded when it ends.
    static ModuleHandle module_;
    static GetPictureProc get_picture_;
    static GetPictureInfoProc get_picture_info_;
    std::vector<ConformanceCase> cases_;
};

ModuleHandle SpiConformance::module_;
GetPictureProc SpiConformance::get_picture_ = nullptr;
GetPictureInfoProc SpiConformance::get_picture_info_ = nullptr;

TEST_F(SpiConformance, EveryPictureMatchesTheIndependentDecoder)
{
    const int pictures = ForEachCase("picture", [](const ConformanceCase& c) {
        Dib dib;
        ASSERT_NO_FATAL_FAILURE(DecodeAsReference(c, &dib));
        ASSERT_FALSE(dib.pixels.empty()) << "pixel block shorter than its header says";
        // What GetPictureInfo reports, GetPicture delivers.
        PictureInfo info;
        ASSERT_EQ(get_picture_info_(ConformancePath(c.name).c_str(), 0, 0, &info), 0);
        EXPECT_EQ(info.width, dib.width);
        EXPECT_EQ(info.height, dib.height);
        EXPECT_EQ(info.colorDepth, dib.bits);

        ExpectMatchesReference(c, dib.bits, dib.pixels);
        if (c.twin != "-") {
            const Dib twin = Decode(ReadConformanceFile(c.twin));
            ASSERT_EQ(twin.result, 0) << c.twin;
            EXPECT_TRUE(twin.pixels == dib.pixels) << "differs from its twin " << c.twin;
        }
    });
    EXPECT_GE(pictures, MOSSFERN_CONFORMANCE_MINIMUM);
}

// With the plug-in's default settings (colour profiles applied): through the
// profile, within 2 levels of lcms2's tificc on average and 6 at most.
TEST_F(SpiConformance, ColourPicturesMatchLcms2)
{
    if (MOSSFERN_CONFORMANCE_COLOUR_MINIMUM == 0)
        GTEST_SKIP() << "this plug-in's pictures carry no colour profiles yet";
    const int pictures = ForEachCase("colour", [](const ConformanceCase& c) {
        Dib dib;
        ASSERT_NO_FATAL_FAILURE(DecodeAsReference(c, &dib));
        ExpectMatchesColourReference(c, dib.bits, dib.pixels);
    });
    EXPECT_GE(pictures, MOSSFERN_CONFORMANCE_COLOUR_MINIMUM);
}

TEST_F(SpiConformance, DamagedFilesGiveACodeOrTheSamePictureEveryRun)
{
    const int damaged = ForEachCase("broken", [](const ConformanceCase& c) {
        const Dib first = ExpectTheSameEveryRun(ReadConformanceFile(c.name), Decode);
        PictureInfo info;
        const int info_result = get_picture_info_(ConformancePath(c.name).c_str(), 0, 0, &info);
        if (first.result == 0) {
            ASSERT_EQ(info_result, 0);
            EXPECT_EQ(info.colorDepth, first.bits);
            EXPECT_EQ(info.width, first.width);
        }
    });
    EXPECT_GE(damaged, 8);
}

}  // namespace
