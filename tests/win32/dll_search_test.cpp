// Where the saver's DLLs come from once it has restricted the DLL search: a
// DLL in the current folder is no longer found by its bare name, system DLLs
// come from the system folder, and a plug-in still finds the DLLs beside it in
// the decoding host. The restriction holds for the whole process, so these
// tests are a program of their own.

#include "host/dll_search.h"
#include "common/win32_handles.h"
#include "plugins/plugin_manager.h"
#include "tests/plugins/plugin_fixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// A DLL name that no system has, so only a folder search can find it.
constexpr char kProbeName[] = "mossfern_probe.dll";

std::string FolderOf(HMODULE module)
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    const std::string full(path, length);
    return full.substr(0, full.find_last_of('\\'));
}

std::string SystemFolder()
{
    char path[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    return std::string(path, length);
}

TEST(DllSearch, CurrentFolderIsLeftOut)
{
    ScratchFolder folder;
    ASSERT_TRUE(CopyFileA(PluginHelperPath().c_str(), folder.Make(kProbeName).c_str(), FALSE));
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));

    // Before the restriction the bare name finds the DLL in the current folder.
    EXPECT_TRUE(ModuleHandle(LoadLibraryA(kProbeName)));

    RestrictDllSearch();
    EXPECT_FALSE(ModuleHandle(LoadLibraryA(kProbeName)));
    SetCurrentDirectoryA(previous);
}

TEST(DllSearch, SystemExportComesFromTheSystemFolder)
{
    RestrictDllSearch();
    const FARPROC time_get_time = FindSystemExport("winmm.dll", "timeGetTime");
    ASSERT_NE(time_get_time, nullptr);
    HMODULE module = nullptr;
    ASSERT_TRUE(
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(time_get_time), &module));
    EXPECT_EQ(_stricmp(FolderOf(module).c_str(), SystemFolder().c_str()), 0) << FolderOf(module);

    EXPECT_EQ(FindSystemExport("winmm.dll", "NoSuchExport"), nullptr);
    EXPECT_EQ(FindSystemExport(kProbeName, "PluginHelperAnswer"), nullptr);
}

TEST(DllSearch, PluginFindsTheDllBesideIt)
{
    RestrictDllSearch();
    for (const bool with_helper : {true, false}) {
        SCOPED_TRACE(with_helper ? "helper beside the plug-in" : "no helper");
        ScratchFolder folder;
        ASSERT_EQ(InstallTestPlugin(folder.Make("dependent.spi"), "", PluginBuild::NeedingHelperDll), 1);
        if (with_helper) {
            ASSERT_TRUE(CopyFileA(PluginHelperPath().c_str(), folder.Make("plugin_helper.dll").c_str(), FALSE));
        }

        PluginManager plugins;
        plugins.Load((folder.path() + "\\*").c_str());
        ASSERT_EQ(plugins.plugin_count, with_helper ? 1 : 0);
        if (with_helper) {
            EXPECT_STREQ(plugins.PluginAt(0)->name, "dependent.spi");
        }
        // The plug-in and its helper were loaded in the decoding host only.
        EXPECT_EQ(GetModuleHandleA("dependent.spi"), nullptr);
        EXPECT_EQ(GetModuleHandleA("plugin_helper.dll"), nullptr);
    }
}

}  // namespace
