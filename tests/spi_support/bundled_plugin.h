#ifndef MOSSFERN_TESTS_SPI_SUPPORT_BUNDLED_PLUGIN_H
#define MOSSFERN_TESTS_SPI_SUPPORT_BUNDLED_PLUGIN_H

// Where the Wine tests find the bundled image plug-in: the test programs
// live in build/win32/tests, the plug-in beside the saver in build/win32.

#include <windows.h>

#include <string>

inline std::string BundledPluginPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    folder.erase(folder.find_last_of('\\'));
    folder.erase(folder.find_last_of('\\') + 1);
    return folder + "mossfern_image.spi";
}

#endif
