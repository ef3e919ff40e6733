/*
 * Passes ".spi" names, in any letter case, to the manager's probe and rejects others with -1.
 */
#include "plugins/plugin_manager.h"

#include <windows.h>

#include <cstring>

int PluginFileFilter(const char* path, void* context)
{
    const size_t length = std::strlen(path);
    if (length < 4 || _stricmp(path + length - 4, ".spi") != 0)
        return -1;
    return static_cast<PluginManager*>(context)->ProbePlugin(path);
}
