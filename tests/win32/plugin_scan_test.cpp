// Which files the plug-in manager takes: the scan's filter, the 64 places,
// the depth, and what Load records for each plug-in. The plug-ins are
// loaded in the decoding host only, never in this process.

#include "plugins/decoded_picture.h"
#include "plugins/plugin_manager.h"
#include "tests/plugins/plugin_fixture.h"
#include "tests/support/host_processes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fills scratch folders with test plug-ins and other files, then checks what PluginFileFilter says
// of single paths and what a whole Load makes of the folder. Load scans first, the filter keeping
// a file with 1 or dropping it with -1, and then loads libraries from the list that results. So
// count is the number of files kept and plugin_count the number of plug-ins loaded; they differ
// when a kept file fails to load or lies past the first 64. The tests read the loaded plug-ins
// through PluginAt, in the order in which the scan found them.
std::string Pattern(const ScratchFolder& folder)
{
    return folder.path() + "\\*";
}

std::vector<std::string> LoadedNames(const PluginManager& plugins)
{
    std::vector<std::string> names;
    for (int i = 0; i < plugins.plugin_count; ++i)
        names.push_back(plugins.PluginAt(i)->name);
    return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PluginFileFilter, NameEndsInSpiInAnyCase)
{
    ScratchFolder folder;
    struct Case {
        const char* name;
        int expected;
    } const cases[] = {
        {"A.SPI", 1}, {"b.Spi", 1}, {"c.spi", 1}, {"d.spi.bak", -1}, {"e.spx", -1}, {"spi", -1},
    };
    PluginManager probe;
    for (const Case& c : cases) {
        const std::string path = folder.Make(c.name);
        ASSERT_EQ(InstallTestPlugin(path, ""), 1);
        EXPECT_EQ(PluginFileFilter(path.c_str(), &probe), c.expected) << c.name;
    }
    EXPECT_EQ(PluginFileFilter("spi", &probe), -1);  // shorter than ".spi"

    PluginManager plugins;
    plugins.Load(Pattern(folder).c_str());
    EXPECT_EQ(Sorted(LoadedNames(plugins)), (std::vector<std::string>{"A.SPI", "b.Spi", "c.spi"}));
}

TEST(PluginFileFilter, KeepsImageImportPluginsByTheirInterfaceVersion)
{
    ScratchFolder folder;
    struct Case {
        const char* info0;
        int expected;
    } const cases[] = {
        {"00IN", 1}, {"00AM", -1}, {"01IN", 1}, {"00INX", 1}, {"00in", -1}, {"IN", -1}, {"0IN", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        // A manager of its own each: the host keeps what it probed loaded,
        // and the next file has the same name.
        PluginManager probe;
        const std::string path = folder.Make("p.spi");
        ASSERT_EQ(InstallTestPlugin(path, std::string("info0=") + c.info0 + "\n"), 1);
        EXPECT_EQ(PluginFileFilter(path.c_str(), &probe), c.expected) << c.info0;
        EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);  // never loaded here
    }
}

TEST(PluginFileFilter, KeepsAFileThatDoesNotLoad)
{
    ScratchFolder folder;
    const std::string path = folder.Make("text.spi");
    ASSERT_TRUE(WriteWholeFile(path, "not a DLL\r\n"));
    PluginManager probe;
    EXPECT_EQ(PluginFileFilter(path.c_str(), &probe), 1);
}

TEST(PluginFileFilter, DropsALibraryWithoutGetPluginInfo)
{
    ScratchFolder folder;
    const std::string path = folder.Make("other.spi");
    ASSERT_EQ(InstallTestPlugin(path, "", PluginBuild::WithoutGetPluginInfo), 1);
    PluginManager probe;
    EXPECT_EQ(PluginFileFilter(path.c_str(), &probe), -1);
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);  // never loaded here
}

TEST(PluginManager, LoadsTheImageImportPluginsOnly)
{
    ScratchFolder folder;
    ASSERT_EQ(InstallTestPlugin(folder.Make("image.spi"), "info0=00IN\n"), 1);
    // Dropped by the filter itself, so unlike the text file it does not show in count.
    ASSERT_EQ(InstallTestPlugin(folder.Make("archive.spi"), "info0=00AM\n"), 1);
    ASSERT_TRUE(WriteWholeFile(folder.Make("text.spi"), "not a DLL"));
    PluginManager plugins;
    plugins.Load(Pattern(folder).c_str());
    EXPECT_EQ(plugins.count, 2);  // the text file stays in the list and is skipped when loading
    EXPECT_EQ(LoadedNames(plugins), std::vector<std::string>{"image.spi"});
}

TEST(PluginManager, TriesOnlyTheFirst64FilesInScanOrder)
{
    ScratchFolder folder;
    for (int i = 0; i < 70; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.spi", i);
        ASSERT_EQ(InstallTestPlugin(folder.Make(name), ""), 1);
    }
    const std::vector<std::string> order = PluginsInScanOrder(folder.path());
    ASSERT_EQ(order.size(), 70u);
    // The third file found cannot be loaded, but still takes one of the 64 places.
    ASSERT_TRUE(WriteWholeFile(folder.path() + "\\" + order[2], "not a DLL"));

    PluginManager plugins;
    plugins.Load(Pattern(folder).c_str());
    EXPECT_EQ(plugins.count, 70);
    // The places go to files, not to plug-ins: order[0] to order[63] are tried, index 2 fails, and
    // 63 remain. order[64] does not move up to fill the gap.
    std::vector<std::string> expected(order.begin(), order.begin() + 64);
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(plugins.plugin_count, 63);
    EXPECT_EQ(LoadedNames(plugins), expected);
}

TEST(PluginManager, ScansThreeFolderLevelsDown)
{
    ScratchFolder folder;
    ASSERT_EQ(InstallTestPlugin(folder.Make("top.spi"), ""), 1);
    ASSERT_EQ(InstallTestPlugin(folder.Make("a\\b\\c\\three.spi"), ""), 1);
    // a, b and c are levels 1 to 3; d is the fourth, so four.spi must not be found.
    ASSERT_EQ(InstallTestPlugin(folder.Make("a\\b\\c\\d\\four.spi"), ""), 1);
    PluginManager plugins;
    plugins.Load(Pattern(folder).c_str());
    EXPECT_EQ(Sorted(LoadedNames(plugins)), (std::vector<std::string>{"three.spi", "top.spi"}));
}

TEST(PluginManager, MissingFolderGivesNoPlugins)
{
    ScratchFolder folder;
    PluginManager plugins;
    plugins.Load((folder.path() + "\\missing\\*").c_str());
    EXPECT_EQ(plugins.plugin_count, 0);
    EXPECT_EQ(plugins.PluginAt(0), nullptr);
    EXPECT_EQ(plugins.IsSupported("a.jpg"), -1);
    DecodedPicture picture;
    EXPECT_EQ(plugins.Decode("a.jpg", picture), 0);
    EXPECT_FALSE(picture);
    EXPECT_EQ(picture.Info(), nullptr);
    EXPECT_TRUE(HostProcessesOfThisProcess().empty());  // nothing to host, no host started
}

TEST(PluginManager, RecordsNameExportsAndExtensions)
{
    ScratchFolder folder;
    ASSERT_EQ(InstallTestPlugin(folder.Make("sub\\with.spi"),
                                "ext=*.jpg;*.jpeg\next=*.jpe\nabout=5\nsettings=6\ninfo1=With a dialog\n"),
              1);
    ASSERT_EQ(InstallTestPlugin(folder.Make("without.spi"), "ext=*.bmp, *.dib\n", PluginBuild::WithoutConfigurationDlg),
              1);
    PluginManager plugins;
    plugins.Load(Pattern(folder).c_str());
    ASSERT_EQ(plugins.plugin_count, 2);
    PluginEntry* with = plugins.PluginAt(0);
    PluginEntry* without = plugins.PluginAt(1);
    if (std::string(with->name) != "with.spi")
        std::swap(with, without);
    EXPECT_STREQ(with->name, "with.spi");  // the name has no folder
    EXPECT_STREQ(without->name, "without.spi");
    EXPECT_STREQ(with->extensions.get(), "*.jpg*.jpeg*.jpe");
    EXPECT_STREQ(without->extensions.get(), "*.bmp,*.dib");
    EXPECT_EQ(std::string(with->path), folder.path() + "\\sub\\with.spi");
    EXPECT_STREQ(with->description, "With a dialog");
    EXPECT_STREQ(without->description, "Mossfern test plug-in");
    // The modules are loaded in the one host, not here.
    const std::vector<DWORD> hosts = HostProcessesOfThisProcess();
    ASSERT_EQ(hosts.size(), 1u);
    const std::vector<std::string> host_modules = ModulesOfProcess(hosts[0]);
    for (const PluginEntry* plugin : {with, without}) {
        SCOPED_TRACE(plugin->name);
        EXPECT_EQ(plugin->loaded, 1);
        EXPECT_GE(plugin->slot, 0);
        EXPECT_EQ(GetModuleHandleA(plugin->path), nullptr);
        EXPECT_NE(std::find(host_modules.begin(), host_modules.end(), plugin->name), host_modules.end());
        EXPECT_TRUE(plugin->has_get_plugin_info);
        EXPECT_TRUE(plugin->has_get_picture);
        EXPECT_TRUE(plugin->has_get_picture_info);
        EXPECT_TRUE(plugin->has_is_supported);
    }
    EXPECT_NE(with->slot, without->slot);
    EXPECT_TRUE(with->has_configuration_dlg);
    EXPECT_FALSE(without->has_configuration_dlg);

    EXPECT_EQ(plugins.CallConfigurationDlg(nullptr, 0, with), 5);
    EXPECT_EQ(plugins.CallConfigurationDlg(nullptr, 1, with), 6);
    EXPECT_EQ(plugins.CallConfigurationDlg(nullptr, 0, without), -1);
    EXPECT_EQ(plugins.CallConfigurationDlg(nullptr, 0, nullptr), -1);

    EXPECT_EQ(plugins.PluginAt(plugins.plugin_count), nullptr);
    EXPECT_EQ(plugins.PluginAt(-1), nullptr);
}

// One test plug-in alone in its folder: the extension list it ends with and
// what that list claims.
TEST(PluginManager, SinglePluginsExtensionList)
{
    struct Case {
        const char* name;
        const char* sidecar;
        const char* extensions;
        std::vector<std::pair<const char*, int>> supported;
    };
    const Case cases[] = {
        // Without patterns it claims nothing.
        {"none.spi", "", "", {{"a.jpg", -1}, {"readme", -1}}},
        // Answering every info number, it still loads with its one pattern.
        {"endless.spi", "ext=*.png\nendless_info=1\n", "*.png", {{"a.png", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        ASSERT_EQ(InstallTestPlugin(folder.Make(c.name), c.sidecar), 1);
        PluginManager plugins;
        plugins.Load(Pattern(folder).c_str());
        ASSERT_EQ(plugins.plugin_count, 1);
        EXPECT_STREQ(plugins.PluginAt(0)->extensions.get(), c.extensions);
        for (const auto& [path, result] : c.supported)
            EXPECT_EQ(plugins.IsSupported(path), result) << path;
    }
}

TEST(PluginManager, LibraryWithoutGetPluginInfoGetsAnEmptyList)
{
    // Such a library can pass the scan only by failing to load then; should
    // it load afterwards, it must claim nothing, whatever list came with it.
    PluginManager plugins;
    PluginEntry plugin = {};
    EXPECT_EQ(plugins.BuildExtensionList(&plugin, "*.jpg"), 1);
    ASSERT_NE(plugin.extensions, nullptr);
    EXPECT_STREQ(plugin.extensions.get(), "");
    EXPECT_EQ(plugins.MatchesExtension("a.jpg", &plugin), 0);
}

TEST(PluginManager, UnloadReleasesEveryPluginOnce)
{
    ScratchFolder folder;
    const std::string path = folder.Make("a.spi");
    ASSERT_EQ(InstallTestPlugin(path, "ext=*.jpg\n"), 1);
    {
        PluginManager plugins;
        plugins.Load(Pattern(folder).c_str());
        ASSERT_EQ(plugins.plugin_count, 1);
        const std::vector<DWORD> hosts = HostProcessesOfThisProcess();
        ASSERT_EQ(hosts.size(), 1u);
        const std::vector<std::string> modules = ModulesOfProcess(hosts[0]);
        EXPECT_NE(std::find(modules.begin(), modules.end(), "a.spi"), modules.end());
        EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);
        plugins.Unload();
        EXPECT_EQ(plugins.plugin_count, 0);
        // The host that held the plug-in is gone with it.
        EXPECT_TRUE(HostProcessesOfThisProcess().empty());
        EXPECT_EQ(plugins.PluginAt(0), nullptr);
        EXPECT_EQ(plugins.IsSupported("a.jpg"), -1);
    }  // the destructor's Unload then finds an empty chain and frees nothing twice
}

}  // namespace
