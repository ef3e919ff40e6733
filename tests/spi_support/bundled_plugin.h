#ifndef MOSSFERN_TESTS_SPI_SUPPORT_BUNDLED_PLUGIN_H
#define MOSSFERN_TESTS_SPI_SUPPORT_BUNDLED_PLUGIN_H

// Where the Wine tests find a bundled plug-in (the image plug-in unless
// named): the test programs live in build/win32/tests, the plug-ins beside
// the saver in build/win32.

#include <windows.h>

#include <string>

inline std::string BundledPluginPath(const std::string& file_name = "mossfern_image.spi")
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    folder.erase(folder.find_last_of('\\'));
    folder.erase(folder.find_last_of('\\') + 1);
    return folder + file_name;
}

#endif
