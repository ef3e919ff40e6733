// A plug-in scan that outlasts the manager's wait: Load stops it and waits
// for its end before it reads the list. The saver waits 30 s; the test sets a
// wait of one second and a plug-in that takes three.

#include "common/win32_handles.h"
#include "plugins/plugin_manager.h"
#include "tests/plugins/plugin_fixture.h"
#include "tests/support/process_threads.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kWaitMs = 1000;

TEST(PluginManager, ScanThatOutlastsTheWaitIsStoppedBeforeTheListIsRead)
{
    PluginFolder folder;
    const std::vector<std::string> order = folder.Install({"slow.spi", "fast.spi"});
    ASSERT_EQ(order.size(), 2u);
    // The first plug-in found keeps the scan's worker busy past the wait.
    ASSERT_EQ(folder.Configure(order[0], "delay_ms=" + std::to_string(3 * kWaitMs) + "\nlog_info=1\n"), 1);
    ASSERT_EQ(folder.Configure(order[1], "log_info=1\n"), 1);

    const int threads_before = ThreadsOfThisProcess();
    ASSERT_GT(threads_before, 0);
    PluginManager plugins;
    plugins.Load(folder.Pattern().c_str(), kWaitMs);
    // The worker has ended, not merely been left behind in the slow plug-in:
    // nothing is left to query the second one.
    EXPECT_EQ(ThreadsOfThisProcess(), threads_before);
    EXPECT_TRUE(folder.Calls(order[1]).empty());
    EXPECT_EQ(plugins.count, 1);
    ASSERT_EQ(plugins.plugin_count, 1);
    EXPECT_EQ(plugins.PluginAt(0)->name, order[0]);
}

}  // namespace
