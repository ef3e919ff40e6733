// The main of the Wine tests that reach a PluginManager: the manager's
// decoding host is the running program started again with the host's
// switch, so this program is a host when started so, and runs its tests
// otherwise.

#include "plugins/decode_host.h"
#include "plugins/host_protocol.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (IsDecodeHostCommand(argc, argv))
        return RunDecodeHost(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
