// The test plug-ins do what their side-car says: other tests count on it.

#include "common/local_block.h"
#include "common/win32_handles.h"
#include "plugins/susie_exports.h"
#include "tests/plugins/plugin_fixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The procedure pointers point into the loaded module, so they may be called only while module
// still holds it.
struct LoadedPlugin {
    ModuleHandle module;
    GetPluginInfoProc info = nullptr;
    GetPictureProc picture = nullptr;
    ConfigurationDlgProc configuration = nullptr;
};

// Installs the plug-in as t.spi in the folder, loads it and looks up its exports. The fatal
// assertions need a function returning void, so the result goes out through plugin. A second Load
// into the same folder writes to the same t.spi, so the earlier LoadedPlugin should have ended by
// then.
void Load(const ScratchFolder& folder, const std::string& sidecar, LoadedPlugin* plugin,
          PluginBuild build = PluginBuild::WithConfigurationDlg)
{
    const std::string path = folder.Make("t.spi");
    ASSERT_EQ(InstallTestPlugin(path, sidecar, build), 1);
    plugin->module.Reset(LoadLibraryA(path.c_str()));
    ASSERT_TRUE(plugin->module);
    HMODULE const module = plugin->module.Get();
    plugin->info = FindExport<GetPluginInfoProc>(module, "GetPluginInfo");
    plugin->picture = FindExport<GetPictureProc>(module, "GetPicture");
    // May be null and is not asserted here, because one build of the plug-in lacks this export and
    // a test checks for that.
    plugin->configuration = FindExport<ConfigurationDlgProc>(module, "ConfigurationDlg");
    ASSERT_NE(plugin->info, nullptr);
    ASSERT_NE(plugin->picture, nullptr);
}

// Asks for one info text, telling the plug-in the buffer holds size bytes. A return of 0 becomes
// "(none)", which sets "no such text" apart from an empty one.
std::string Info(const LoadedPlugin& plugin, int number, int size = 256)
{
    // Filled with 0x7F rather than zeros, so the NUL that ends the text has to come from the
    // plug-in.
    std::vector<char> buffer(size + 1, '\x7f');
    const int result = plugin.info(number, buffer.data(), size);
    return result == 0 ? std::string("(none)") : std::string(buffer.data());
}

// The two blocks of one decode, copied out and freed.
struct Dib {
    int result = -2;
    std::vector<unsigned char> info;
    std::vector<unsigned char> bits;
};

std::vector<unsigned char> TakeBlock(HLOCAL handle)
{
    // Takes ownership of the handle, so the memory is freed on return, after the bytes are copied.
    // The caller must not use the handle again.
    const LocalBlock block(handle);
    std::vector<unsigned char> bytes(block.Size());
    std::memcpy(bytes.data(), block.Data(), bytes.size());
    return bytes;
}

// Runs GetPicture without a progress callback and keeps its return code in result. The vectors
// stay empty when the call fails or hands back a null block, so check result before indexing them.
Dib Decode(const LoadedPlugin& plugin, const std::string& file, LONG_PTR offset = 0)
{
    Dib dib;
    HLOCAL info = nullptr;
    HLOCAL bits = nullptr;
    dib.result = plugin.picture(file.c_str(), offset, 0, &info, &bits, nullptr, 0);
    if (dib.result == 0 && info != nullptr && bits != nullptr) {
        dib.info = TakeBlock(info);
        dib.bits = TakeBlock(bits);
    }
    return dib;
}

TEST(TestPlugin, InfoTextsComeFromTheSidecar)
{
    ScratchFolder folder;
    LoadedPlugin plugin;
    // The first ext line ends in CR LF and the second in LF alone; the CR must not show up in the
    // text. Each ext line fills an even number from 2 on, so these two answer 2 and 4, and 6 has
    // nothing left. No line gives a text for number 3, so that one is a default.
    Load(folder, "info0=00AM\ninfo1=Checker\next=*.jpg;*.jpeg\r\next=*.jpe\n", &plugin);
    EXPECT_EQ(Info(plugin, 0), "00AM");
    EXPECT_EQ(Info(plugin, 1), "Checker");
    EXPECT_EQ(Info(plugin, 2), "*.jpg;*.jpeg");
    EXPECT_EQ(Info(plugin, 3), "Test pictures");
    EXPECT_EQ(Info(plugin, 4), "*.jpe");
    EXPECT_EQ(Info(plugin, 6), "(none)");
    EXPECT_EQ(Info(plugin, 2, 5), "*.jp");  // cut to the buffer, NUL included
}

TEST(TestPlugin, DefaultsWithoutSidecarClaimNothing)
{
    ScratchFolder folder;
    LoadedPlugin plugin;
    Load(folder, "", &plugin);
    // The side-car's name is the plug-in's own with .ini added. It is removed before the first
    // question, so the answers below are the built-in ones.
    DeleteFileA((folder.path() + "\\t.spi.ini").c_str());
    EXPECT_EQ(Info(plugin, 0), "00IN");
    EXPECT_EQ(Info(plugin, 2), "(none)");
}

TEST(TestPlugin, CheckerboardAtEveryDepth)
{
    // 3 x 2 pixels, cells of one pixel: color at (0,0), color2 at (1,0) and (0,1).
    struct Case {
        int bits;
        // A 40-byte header plus, up to 8 bits, a full palette of 4-byte entries (2, 16 or 256),
        // although only the first two are used.
        size_t info_size;
        // Rows in stored order; with a positive height, y = 0 is the picture's bottom line. Each
        // row is padded to 4 bytes: at 24 bits, 3 pixels take 9 bytes and become 12. At 1 bit the
        // row 0,1,0 packs from the top bit into 0x40. At 16 bits each channel keeps its top five
        // bits: 11 22 33 gives 2, 4, 6, so 2 << 10 | 4 << 5 | 6 = 0x0886, stored as 86 08.
        std::vector<unsigned char> bits_block;
    } const cases[] = {
        {1, 40 + 2 * 4, {0x40, 0, 0, 0, 0xA0, 0, 0, 0}},
        {4, 40 + 16 * 4, {0x01, 0x00, 0, 0, 0x10, 0x10, 0, 0}},
        {8, 40 + 256 * 4, {0, 1, 0, 0, 1, 0, 1, 0}},
        {16, 40, {0x86, 0x08, 0x4C, 0x21, 0x86, 0x08, 0, 0, 0x4C, 0x21, 0x86, 0x08, 0x4C, 0x21, 0, 0}},
        {24, 40, {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0, 0, 0,
                  0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0, 0}},
        {32, 40, {0x33, 0x22, 0x11, 0x80, 0x66, 0x55, 0x44, 0x80, 0x33, 0x22, 0x11, 0x80,
                  0x66, 0x55, 0x44, 0x80, 0x33, 0x22, 0x11, 0x80, 0x66, 0x55, 0x44, 0x80}},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        LoadedPlugin plugin;
        Load(folder,
             "width=3\nheight=2\ncell=1\ncolor=112233\ncolor2=445566\nalpha=128\nbits=" + std::to_string(c.bits) + "\n",
             &plugin);
        // No x.jpg is created: in this mode the picture comes from the side-car alone.
        const Dib dib = Decode(plugin, folder.path() + "\\x.jpg");
        ASSERT_EQ(dib.result, 0) << c.bits;
        ASSERT_EQ(dib.info.size(), c.info_size) << c.bits;
        BITMAPINFOHEADER header;
        std::memcpy(&header, dib.info.data(), sizeof header);
        EXPECT_EQ(header.biWidth, 3);
        EXPECT_EQ(header.biHeight, 2);
        EXPECT_EQ(header.biBitCount, c.bits);
        EXPECT_EQ(header.biSizeImage, c.bits_block.size()) << c.bits;
        EXPECT_EQ(dib.bits, c.bits_block) << c.bits;
        if (c.bits <= 8) {
            // The first two palette entries, stored as blue, green, red, 0: index 0 is color and
            // index 1 is color2.
            const std::vector<unsigned char> table(dib.info.begin() + 40, dib.info.begin() + 48);
            EXPECT_EQ(table, (std::vector<unsigned char>{0x33, 0x22, 0x11, 0, 0x66, 0x55, 0x44, 0})) << c.bits;
        }
    }
}

TEST(TestPlugin, BlocksOfChosenSizes)
{
    ScratchFolder folder;
    LoadedPlugin plugin;
    // The two byte counts override the sizes the picture would need. Twelve bytes are fewer than a
    // BITMAPINFOHEADER, so this info block must not be read as one.
    Load(folder, "width=100\nheight=100\nbits_bytes=7\ninfo_bytes=12\n", &plugin);
    const Dib dib = Decode(plugin, folder.path() + "\\x.jpg");
    ASSERT_EQ(dib.result, 0);
    EXPECT_EQ(dib.info.size(), 12u);
    EXPECT_EQ(dib.bits.size(), 7u);
    EXPECT_EQ(dib.bits[0], 0xCC);  // still the picture's first bytes
}

TEST(TestPlugin, DecodeModesAndTheLog)
{
    ScratchFolder folder;
    const std::string log = folder.path() + "\\log.txt";
    const std::string picture = folder.path() + "\\x y.jpg";
    struct Case {
        const char* sidecar;
        LONG_PTR offset;
        int result;
    } const cases[] = {
        {"decode=fail\n", 0, 2},
        {"only_offset=128\n", 0, 2},
        {"only_offset=128\n", 128, 0},
        {"decode=null\n", 0, 0},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each round's module handle ends before the next Load
        // installs over the same t.spi.
        LoadedPlugin plugin;
        Load(folder, std::string(c.sidecar) + "log=" + log + "\n", &plugin);
        // Starts as a non-null dummy, so the null checks below pass only if the plug-in itself
        // wrote null. After a failed decode the handles may still be dummies and must not be
        // freed.
        HLOCAL info = reinterpret_cast<HLOCAL>(1);
        HLOCAL bits = reinterpret_cast<HLOCAL>(1);
        EXPECT_EQ(plugin.picture(picture.c_str(), c.offset, 0, &info, &bits, nullptr, 0), c.result) << c.sidecar;
        if (std::strcmp(c.sidecar, "decode=null\n") == 0) {
            EXPECT_EQ(info, nullptr);
            EXPECT_EQ(bits, nullptr);
        } else if (c.result == 0) {
            // Taken over only to be freed at the end of this branch.
            const LocalBlock info_block(info);
            const LocalBlock bits_block(bits);
        }
    }
    // The four loads add to one log, in call order, and failed decodes are logged too. The space
    // in "x y.jpg" shows that the path is written whole.
    EXPECT_EQ(ReadLines(log), (std::vector<std::string>{"GetPicture 0 " + picture, "GetPicture 0 " + picture,
                                                        "GetPicture 128 " + picture, "GetPicture 0 " + picture}));
}

TEST(TestPlugin, ContentModeReadsSizeAndColourFromThePicture)
{
    ScratchFolder folder;
    LoadedPlugin plugin;
    Load(folder, "content=1\n", &plugin);
    const std::string picture = folder.path() + "\\p.pic";
    // The description "2 1 ff8000" (width, height, red-green-blue) starts at byte 128. Read from
    // offset 0 the plug-in meets only x characters and returns 2.
    ASSERT_TRUE(WriteWholeFile(picture, std::string(128, 'x') + "2 1 ff8000\n"));
    EXPECT_EQ(Decode(plugin, picture, 0).result, 2);
    const Dib dib = Decode(plugin, picture, 128);
    ASSERT_EQ(dib.result, 0);
    // Two pixels of ff8000 in blue, green, red order make 6 bytes, padded to 8.
    EXPECT_EQ(dib.bits, (std::vector<unsigned char>{0x00, 0x80, 0xFF, 0x00, 0x80, 0xFF, 0, 0}));
}

TEST(TestPlugin, ProgressCallbackCanAbort)
{
    ScratchFolder folder;
    LoadedPlugin plugin;
    Load(folder, "", &plugin);
    HLOCAL info = nullptr;
    HLOCAL bits = nullptr;
    // A nonzero return asks the plug-in to stop. WINAPI has to match the callback type's calling
    // convention, which matters in 32-bit builds.
    const ProgressCallback stop = [](int, int, LONG_PTR) WINAPI -> int { return 1; };
    EXPECT_EQ(plugin.picture("x.jpg", 0, 0, &info, &bits, stop, 0), 1);
    EXPECT_EQ(info, nullptr);
}

TEST(TestPlugin, ConfigurationDlgOnlyInItsBuild)
{
    ScratchFolder folder;
    const std::string log = folder.path() + "\\log.txt";
    {
        // The inner scope ends this plug-in before the second Load below puts the other build at
        // the same path.
        LoadedPlugin plugin;
        Load(folder, "about=1\nsettings=7\nlog=" + log + "\n", &plugin);
        ASSERT_NE(plugin.configuration, nullptr);
        EXPECT_EQ(plugin.configuration(nullptr, 0), 1);
        EXPECT_EQ(plugin.configuration(nullptr, 1), 7);
        // Function 2 is unknown to the plug-in and gets -1, yet the log below still records the
        // call.
        EXPECT_EQ(plugin.configuration(nullptr, 2), -1);
    }
    EXPECT_EQ(ReadLines(log),
              (std::vector<std::string>{"ConfigurationDlg 0", "ConfigurationDlg 1", "ConfigurationDlg 2"}));
    LoadedPlugin without;
    Load(folder, "", &without, PluginBuild::WithoutConfigurationDlg);
    EXPECT_EQ(without.configuration, nullptr);
}

}  // namespace
