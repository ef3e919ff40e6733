// A program that reaches a PluginManager but does not serve the decoding
// host's switch, as a careless new tool might: it loads the plug-ins of the
// folder it is given and prints how many it has. The manager's host is this
// program started again, which then must not start a host of its own.

#include "plugins/plugin_manager.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    PluginManager plugins;
    plugins.Load((std::string(argv[1]) + "\\*").c_str());
    std::printf("%d\n", plugins.plugin_count);
    return 0;
}
