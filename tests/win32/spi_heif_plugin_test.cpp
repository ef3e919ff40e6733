// The HEIF plug-in as a host sees it: the real mossfern_heif.spi under Wine,
// its exports, that every thread the decoders start (libheif's tile
// threads; libde265 and dav1d decode on the caller's) has ended by the time
// GetPicture returns, whatever the file, and that hostile files are refused
// within seconds.

#include "common/local_block.h"
#include "common/win32_handles.h"
#include "plugins/susie_exports.h"
#include "tests/spi_support/about_box.h"
#include "tests/spi_support/bundled_plugin.h"
#include "tests/spi_support/conformance_cases.h"
#include "tests/spi_support/heif_hostile_cases.h"
#include "tests/support/process_threads.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Calls the HEIF plug-in's exports straight from the loaded DLL and judges result codes, run time
// and thread counts rather than pixels. The fixture loads the DLL anew for each test, and a fatal
// failure in SetUp keeps the test body from running with a null pointer. Files go to GetPicture
// whole, from memory, and Decode returns just the code after passing both blocks to their owners.
// The thread checks compare a count taken right before a decode with one taken right after, so
// nothing else in the process may start or end a thread in between.
class HeifPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_.Reset(LoadLibraryA(BundledPluginPath("mossfern_heif.spi").c_str()));
        ASSERT_TRUE(module_) << BundledPluginPath("mossfern_heif.spi");
        get_plugin_info_ = FindExport<GetPluginInfoProc>(module_.Get(), "GetPluginInfo");
        is_supported_ = FindExport<IsSupportedProc>(module_.Get(), "IsSupported");
        get_picture_ = FindExport<GetPictureProc>(module_.Get(), "GetPicture");
        configuration_dlg_ = FindExport<ConfigurationDlgProc>(module_.Get(), "ConfigurationDlg");
        ASSERT_NE(get_plugin_info_, nullptr);
        ASSERT_NE(configuration_dlg_, nullptr);
        ASSERT_NE(is_supported_, nullptr);
        ASSERT_NE(get_picture_, nullptr);
    }

    // GetPicture from memory; the blocks are freed again.
    int Decode(const std::vector<unsigned char>& bytes)
    {
        // Both start as null because the owners below are made whatever the result is, also when a
        // refused file gave no blocks.
        HLOCAL info = nullptr;
        HLOCAL bits = nullptr;
        const int result = get_picture_(reinterpret_cast<LPCSTR>(bytes.data()), static_cast<LONG_PTR>(bytes.size()), 1,
                                        &info, &bits, nullptr, 0);
        const LocalBlock info_block(info);
        const LocalBlock bits_block(bits);
        return result;
    }

    ModuleHandle module_;
    GetPluginInfoProc get_plugin_info_ = nullptr;
    IsSupportedProc is_supported_ = nullptr;
    GetPictureProc get_picture_ = nullptr;
    ConfigurationDlgProc configuration_dlg_ = nullptr;
};

TEST_F(HeifPlugin, TellsItsFormatsAndKnowsThemByTheirFirstBytes)
{
    char text[256];
    // Format texts come in pairs from number 2, the file pattern first, so 2 and 4 are the
    // patterns of the first and second format.
    ASSERT_GT(get_plugin_info_(2, text, sizeof text), 0);
    EXPECT_STREQ(text, "*.avif");
    ASSERT_GT(get_plugin_info_(4, text, sizeof text), 0);
    EXPECT_STREQ(text, "*.heic;*.heif;*.hif");
    for (const char* name : {"heic_grid.heic", "avif_grid.avif"}) {
        std::vector<unsigned char> header = ReadConformanceFile(name);
        // IsSupported is told no length, so the buffer is brought to 2048 bytes, cut or padded
        // with zeros.
        header.resize(2048);
        EXPECT_NE(is_supported_(name, reinterpret_cast<DWORD>(header.data())), 0) << name;
    }
    // A JPEG start under a .heic name: the bytes must decide, not the extension.
    std::vector<unsigned char> jpeg(2048, 0);
    jpeg[0] = 0xFF, jpeg[1] = 0xD8, jpeg[2] = 0xFF;
    EXPECT_EQ(is_supported_("x.heic", reinterpret_cast<DWORD>(jpeg.data())), 0);
}

TEST_F(HeifPlugin, EveryDecoderThreadHasEndedWhenGetPictureReturns)
{
    struct Case {
        const char* name;
        int result;  // -1: any code but success, -2: any result
    } const cases[] = {
        {"heic_grid.heic", 0},
        {"heic_alpha.heic", 0},
        {"avif_grid.avif", 0},
        {"avif_alpha.avif", 0},
        {"heic_grid_missing_tiles.heic", -1},
        {"avif_grid_missing_tiles.avif", -1},
        // The decoders make something of noise, or refuse it.
        {"heic_coded_noise.heic", -2},
        {"avif_coded_noise.avif", -2},
    };
    // Once, so that the C run-time and Wine have made whatever threads of
    // their own they keep.
    Decode(ReadConformanceFile("heic_grid.heic"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each file, so a thread left behind is charged to the file that caused
        // it and not to the next one.
        const int before = ThreadsOfThisProcess();
        const int result = Decode(ReadConformanceFile(c.name));
        // A case marked -2 passes through both branches unchecked, but its thread count is still
        // compared below.
        if (c.result >= 0) {
            EXPECT_EQ(result, c.result);
        } else if (c.result == -1) {
            EXPECT_NE(result, 0);
        }
        EXPECT_EQ(ThreadsOfThisProcess(), before);
    }
}

TEST_F(HeifPlugin, FilesThatWouldRunLongAreRefusedWithinSeconds)
{
    for (const char* kind : {"heic", "avif"}) {
        for (const HeifHostileCase& c : kHeifHostileCases) {
            // The kind stands at both ends: a suffix "_x" would give heic_x.heic and avif_x.avif.
            const std::string name = std::string(kind) + c.suffix + "." + kind;
            SCOPED_TRACE(name);
            const std::vector<unsigned char> bytes = ReadConformanceFile(name);
            const int before = ThreadsOfThisProcess();
            // The file is read before the clock starts, so the limit measures the decode alone.
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(Decode(bytes), c.decode);
            EXPECT_LT(std::chrono::steady_clock::now() - start, kHostileHangGuard);
            EXPECT_EQ(ThreadsOfThisProcess(), before);
        }
    }
}

TEST_F(HeifPlugin, ConfigurationDlgShowsTheAboutBoxWithItsCredits)
{
    const AboutBox about = ShowAboutBox(configuration_dlg_);
    EXPECT_EQ(about.result, 0);
    EXPECT_EQ(about.caption, "mossfern_heif.spi");
    for (const char* credit : {"Mossfern HEIF plug-in", "libheif 1.15.1 (GNU LGPL 3.0)",
                               "libde265 1.0.11 (GNU LGPL 3.0)", "dav1d 1.0.0 (BSD 2-clause)", "licenses folder"})
        EXPECT_NE(about.text.find(credit), std::string::npos) << credit << " in " << about.text;
    // A request the plug-in has no dialog for gives -1 without opening a box, which nothing here
    // would close.
    EXPECT_EQ(configuration_dlg_(nullptr, 2), -1);
}

}  // namespace
