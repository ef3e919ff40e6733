// Plug-ins that crash, exit, throw, hang or are slow inside the decoding
// host: the manager ends that host within its bound, starts a fresh one,
// skips the file for the rest of the run, leaves out a plug-in that faults
// at load or faults too often, and no host outlives it. The bounds are
// lowered to one second here; the saver's are five.

#include "common/win32_handles.h"
#include "plugins/decoded_picture.h"
#include "plugins/plugin_manager.h"
#include "tests/plugins/plugin_fixture.h"
#include "tests/support/host_processes.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kTestBoundMs = 1000;
// What a faulting call may take in all: its bound, the host's end and a
// fresh host's start, with room for a slow machine; the saver's own bound
// of five seconds is past it.
constexpr DWORD kFaultMs = 4500;

const char* const kCrashes[] = {"access", "stack", "throw", "msvc_throw", "exit", "hang"};

void LowerBounds(PluginManager& plugins)
{
    plugins.bounds.load_ms = kTestBoundMs;
    plugins.bounds.picture_info_ms = kTestBoundMs;
    plugins.bounds.picture_ms = kTestBoundMs;
}

// The one host of this program; 0 when there is none or more than one.
DWORD TheHost()
{
    const std::vector<DWORD> hosts = HostProcessesOfThisProcess();
    return hosts.size() == 1 ? hosts[0] : 0;
}

std::vector<std::string> LoadedNames(const PluginManager& plugins)
{
    std::vector<std::string> names;
    for (int i = 0; i < plugins.plugin_count; ++i)
        names.push_back(plugins.PluginAt(i)->name);
    return names;
}

int DecodeOnce(PluginManager& plugins, const std::string& path)
{
    DecodedPicture picture;
    const int decoded = plugins.Decode(path.c_str(), picture);
    if (decoded == 1 && static_cast<const BITMAPINFOHEADER*>(picture.Info())->biWidth != 8)
        return -1;  // not the good plug-in's 8 x 8 picture
    return decoded;
}

// A folder of two plug-ins: "bad.spi" for *.bad with `bad_sidecar`, and
// "good.spi" for *.good, which decodes.
struct TwoPlugins {
    PluginFolder folder;
    PluginManager plugins;

    explicit TwoPlugins(const std::string& bad_sidecar)
    {
        Install(bad_sidecar);
        LowerBounds(plugins);
        plugins.Load(folder.Pattern().c_str());
    }

    void Install(const std::string& bad_sidecar)
    {
        ASSERT_EQ(folder.Install({"bad.spi", "good.spi"}).size(), 2u);
        ASSERT_EQ(folder.Configure("bad.spi", "ext=*.bad\n" + bad_sidecar), 1);
        ASSERT_EQ(folder.Configure("good.spi", "ext=*.good\n"), 1);
    }
};

TEST(PluginHostFault, FaultInGetPictureEndsTheHostAndTheShowGoesOn)
{
    struct Case {
        std::string sidecar;
    };
    std::vector<Case> cases;
    for (const char* crash : kCrashes)
        cases.push_back({std::string("fault=") + crash + "\n"});
    // Slow ones: a decode past the bound, and one that fails past it.
    cases.push_back({"decode_delay_ms=" + std::to_string(3 * kTestBoundMs) + "\n"});
    cases.push_back({"decode=fail\ndecode_delay_ms=" + std::to_string(3 * kTestBoundMs) + "\n"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sidecar);
        {
            TwoPlugins two(c.sidecar);
            ASSERT_EQ(LoadedNames(two.plugins), (std::vector<std::string>{"bad.spi", "good.spi"}));
            const DWORD first_host = TheHost();
            ASSERT_NE(first_host, 0u);

            const std::string bad = two.folder.Path("x.bad");
            const DWORD started = GetTickCount();
            EXPECT_EQ(DecodeOnce(two.plugins, bad), 0);
            EXPECT_LT(GetTickCount() - started, kFaultMs);
            EXPECT_EQ(TheHost(), 0u);  // that host is gone, and none was started yet

            EXPECT_EQ(DecodeOnce(two.plugins, two.folder.Path("x.good")), 1);
            const DWORD second_host = TheHost();
            EXPECT_NE(second_host, 0u);
            EXPECT_NE(second_host, first_host);

            // The file is not tried again in this run; the plug-in still is
            // for other files.
            EXPECT_EQ(DecodeOnce(two.plugins, bad), 0);
            EXPECT_EQ(two.folder.Calls("bad.spi").size(), 1u);
            EXPECT_EQ(two.plugins.IsSupported(two.folder.Path("y.bad").c_str()), 1);
            EXPECT_EQ(two.plugins.Abandoned(), 0);
        }
        EXPECT_TRUE(HostProcessesOfThisProcess().empty());
    }
}

// A thread left running in the plug-in's code harms nothing in the host:
// the decode succeeds, the host stays, and it still ends with the manager.
TEST(PluginHostFault, ThreadLeftRunningByGetPictureStaysInTheHost)
{
    {
        TwoPlugins two("fault=thread\n");
        const DWORD host = TheHost();
        ASSERT_NE(host, 0u);
        DecodedPicture picture;
        EXPECT_EQ(two.plugins.Decode(two.folder.Path("x.bad").c_str(), picture), 1);
        EXPECT_EQ(DecodeOnce(two.plugins, two.folder.Path("x.good")), 1);
        EXPECT_EQ(TheHost(), host);
    }
    EXPECT_TRUE(HostProcessesOfThisProcess().empty());
}

TEST(PluginHostFault, FaultAtLoadLeavesThatPluginOut)
{
    struct Case {
        const char* fault;
        const char* place;
        bool loaded;
    };
    std::vector<Case> cases;
    for (const char* place : {"DllMain", "GetPluginInfo"}) {
        for (const char* crash : kCrashes)
            cases.push_back({crash, place, false});
        cases.push_back({"thread", place, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " in " + c.place);
        {
            PluginFolder folder;
            const std::vector<std::string> order = folder.Install({"bad.spi", "one.spi", "two.spi"});
            ASSERT_EQ(order.size(), 3u);
            ASSERT_EQ(folder.Configure("bad.spi", std::string("ext=*.bad\nfault=") + c.fault + "\nfault_in=" + c.place +
                                                      "\n"),
                      1);
            ASSERT_EQ(folder.Configure("one.spi", "ext=*.one\n"), 1);
            ASSERT_EQ(folder.Configure("two.spi", "ext=*.two\n"), 1);
            PluginManager plugins;
            LowerBounds(plugins);
            const DWORD started = GetTickCount();
            plugins.Load(folder.Pattern().c_str());
            EXPECT_LT(GetTickCount() - started, kFaultMs);

            std::vector<std::string> expected;
            for (const std::string& name : order) {
                if (name != "bad.spi" || c.loaded)
                    expected.push_back(name);
            }
            EXPECT_EQ(LoadedNames(plugins), expected);
            EXPECT_EQ(plugins.IsSupported(folder.Path("x.bad").c_str()), c.loaded ? 1 : -1);
            EXPECT_EQ(DecodeOnce(plugins, folder.Path("x.one")), 1);
            EXPECT_EQ(DecodeOnce(plugins, folder.Path("x.two")), 1);
        }
        EXPECT_TRUE(HostProcessesOfThisProcess().empty());
    }
}

// A fresh host after a fault loads the chain's plug-ins again; one that
// brings that host down now is left out, and the others are loaded once
// more.
TEST(PluginHostFault, PluginThatFaultsWhenLoadedAgainIsLeftOut)
{
    PluginFolder folder;
    ASSERT_EQ(folder.Install({"crash.spi", "later.spi", "good.spi"}).size(), 3u);
    ASSERT_EQ(folder.Configure("crash.spi", "ext=*.crash\nfault=access\n"), 1);
    ASSERT_EQ(folder.Configure("later.spi", "ext=*.later\n"), 1);
    ASSERT_EQ(folder.Configure("good.spi", "ext=*.good\n"), 1);
    PluginManager plugins;
    LowerBounds(plugins);
    plugins.Load(folder.Pattern().c_str());
    ASSERT_EQ(plugins.plugin_count, 3);

    // From now on the module's attach ends whatever process loads it.
    ASSERT_EQ(folder.Configure("later.spi", "ext=*.later\nfault=exit\nfault_in=DllMain\n"), 1);
    EXPECT_EQ(DecodeOnce(plugins, folder.Path("x.crash")), 0);
    EXPECT_EQ(DecodeOnce(plugins, folder.Path("x.good")), 1);
    EXPECT_EQ(plugins.IsSupported(folder.Path("x.later").c_str()), -1);
    EXPECT_EQ(DecodeOnce(plugins, folder.Path("x.later")), 0);
    EXPECT_EQ(plugins.IsSupported(folder.Path("y.crash").c_str()), 1);
    EXPECT_NE(TheHost(), 0u);
}

TEST(PluginHostFault, AfterFiveFaultsThePluginsThatCausedThemAreLeftOut)
{
    TwoPlugins two("fault=exit\n");
    for (int i = 1; i <= PluginManager::kFaultLimit; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(two.plugins.IsSupported(two.folder.Path("next.bad").c_str()), 1);
        EXPECT_EQ(DecodeOnce(two.plugins, two.folder.Path(std::to_string(i) + ".bad")), 0);
    }
    EXPECT_EQ(two.plugins.IsSupported(two.folder.Path("next.bad").c_str()), -1);
    EXPECT_EQ(DecodeOnce(two.plugins, two.folder.Path("next.bad")), 0);
    EXPECT_EQ(two.folder.Calls("bad.spi").size(), static_cast<std::size_t>(PluginManager::kFaultLimit));
    EXPECT_EQ(two.plugins.IsSupported(two.folder.Path("x.good").c_str()), 1);
    EXPECT_EQ(DecodeOnce(two.plugins, two.folder.Path("x.good")), 1);
}

// A window that owns the plug-in's dialog, destroyed by its own timer when
// the test wants the wait to end.
struct OwnerWindow {
    HWND window = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ~OwnerWindow()
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }
};

void CALLBACK DestroyOwner(HWND window, UINT, UINT_PTR, DWORD)
{
    DestroyWindow(window);
}

TEST(PluginHostFault, FaultingConfigurationDlgGivesMinusOneAndTheNextCallWorks)
{
    for (const char* crash : {"access", "stack", "throw", "msvc_throw", "exit"}) {
        SCOPED_TRACE(crash);
        {
            TwoPlugins two(std::string("about=7\nfault=") + crash + "\nfault_in=ConfigurationDlg\n");
            ASSERT_EQ(two.plugins.plugin_count, 2);
            OwnerWindow owner;
            ASSERT_NE(owner.window, nullptr);
            EnableWindow(owner.window, FALSE);  // as a modal dialog that died leaves it
            EXPECT_EQ(two.plugins.CallConfigurationDlg(owner.window, 0, two.plugins.PluginAt(0)), -1);
            EXPECT_TRUE(IsWindowEnabled(owner.window));
            EXPECT_EQ(two.plugins.Abandoned(), 0);
            ASSERT_EQ(two.folder.Configure("good.spi", "ext=*.good\nabout=5\n"), 1);
            EXPECT_EQ(two.plugins.CallConfigurationDlg(owner.window, 0, two.plugins.PluginAt(1)), 5);
            EXPECT_EQ(DecodeOnce(two.plugins, two.folder.Path("x.good")), 1);
        }
        EXPECT_TRUE(HostProcessesOfThisProcess().empty());
    }
}

// A dialog that never returns has no bound: the wait ends when its owner
// goes, and the manager gives up on its host.
TEST(PluginHostFault, HangingConfigurationDlgEndsWithItsOwner)
{
    {
        TwoPlugins two("fault=hang\nfault_in=ConfigurationDlg\n");
        OwnerWindow owner;
        ASSERT_NE(owner.window, nullptr);
        ASSERT_NE(SetTimer(owner.window, 1, 3 * kTestBoundMs, DestroyOwner), 0u);
        EXPECT_EQ(two.plugins.CallConfigurationDlg(owner.window, 1, two.plugins.PluginAt(0)), -1);
        EXPECT_FALSE(IsWindow(owner.window));
        EXPECT_EQ(two.folder.Calls("bad.spi"), std::vector<std::string>{"ConfigurationDlg 1"});
        EXPECT_EQ(two.plugins.Abandoned(), 1);
        EXPECT_EQ(TheHost(), 0u);
        EXPECT_EQ(DecodeOnce(two.plugins, two.folder.Path("x.good")), 0);
    }
    EXPECT_TRUE(HostProcessesOfThisProcess().empty());
}

// WM_QUIT taken while the host decodes abandons the call, and is posted
// again for the caller's own loop.
TEST(PluginHostFault, QuitDuringADecodeAbandonsItAndIsPostedAgain)
{
    {
        TwoPlugins two("decode_delay_ms=" + std::to_string(30 * kTestBoundMs) + "\n");
        two.plugins.bounds.picture_ms = 60 * kTestBoundMs;
        OwnerWindow owner;
        ASSERT_NE(owner.window, nullptr);
        struct Quit {
            static void CALLBACK Post(HWND window, UINT, UINT_PTR id, DWORD)
            {
                KillTimer(window, id);
                PostQuitMessage(9);
            }
        };
        ASSERT_NE(SetTimer(owner.window, 1, kTestBoundMs, Quit::Post), 0u);
        const DWORD started = GetTickCount();
        EXPECT_EQ(DecodeOnce(two.plugins, two.folder.Path("x.bad")), 0);
        EXPECT_LT(GetTickCount() - started, 10 * kTestBoundMs);
        EXPECT_EQ(two.plugins.Abandoned(), 1);
        EXPECT_EQ(TheHost(), 0u);
        MSG message;
        ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(message.wParam, 9u);
        EXPECT_EQ(DecodeOnce(two.plugins, two.folder.Path("x.good")), 0);
    }
    EXPECT_TRUE(HostProcessesOfThisProcess().empty());
}

}  // namespace

namespace {

// How many live processes run the executable of that file name.
int ProcessesNamed(const char* name)
{
    const KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
        if (lstrcmpiA(entry.szExeFile, name) == 0)
            ++count;
    }
    return count;
}

}  // namespace

// A program that reaches a manager without serving the host's switch gets
// no plug-ins and ends: its "host", the same program started again, starts
// no host of its own, so no chain of processes grows behind it.
TEST(PluginHostFault, AProgramThatServesNoHostStartsNoChainOfItself)
{
    PluginFolder folder;
    ASSERT_EQ(folder.Install({"good.spi"}).size(), 1u);
    ASSERT_EQ(folder.Configure("good.spi", "ext=*.good\n"), 1);
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string driver = program;
    driver = driver.substr(0, driver.find_last_of('\\')) + "\\manager_without_host.exe";
    std::string folder_path = folder.Pattern();
    folder_path = folder_path.substr(0, folder_path.size() - 2);
    std::string command = "\"" + driver + "\" \"" + folder_path + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created = {};
    ASSERT_TRUE(CreateProcessA(driver.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &created))
        << driver;
    const KernelHandle process(created.hProcess);
    const KernelHandle thread(created.hThread);
    // The host's start bound, which the driver waits out for a host that
    // never answers, with room.
    ASSERT_EQ(WaitForSingleObject(process.Get(), HostProcess::kStartBoundMs + 30000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ProcessesNamed("manager_without_host.exe"), 0);
}
