// A plug-in scan that outlasts the manager's 30-second wait: Load stops it
// and waits for its end before it reads the list. This test takes about
// half a minute, so it is a program of its own and runs beside the others.

#include "plugins/plugin_manager.h"
#include "tests/plugins/plugin_fixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

TEST(PluginManager, ScanThatOutlastsTheWaitIsStoppedBeforeTheListIsRead)
{
    PluginFolder folder;
    const std::vector<std::string> order = folder.Install({"slow.spi", "fast.spi"});
    ASSERT_EQ(order.size(), 2u);
    // The first plug-in found keeps the scan's worker busy past the wait.
    ASSERT_EQ(folder.Configure(order[0], "delay_ms=31000\nlog_info=1\n"), 1);
    ASSERT_EQ(folder.Configure(order[1], "log_info=1\n"), 1);

    PluginManager plugins;
    plugins.Load(folder.Pattern().c_str());
    // A worker still running would query the second plug-in as soon as the
    // first answers, well within this pause.
    Sleep(2000);
    EXPECT_TRUE(folder.Calls(order[1]).empty());
    // The item in hand when the stop came is finished; nothing after it.
    EXPECT_EQ(plugins.count, 1);
    ASSERT_EQ(plugins.plugin_count, 1);
    EXPECT_EQ(plugins.PluginAt(0)->name, order[0]);
}

}  // namespace
