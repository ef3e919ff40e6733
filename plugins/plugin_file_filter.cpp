#include "plugins/plugin_manager.h"

#include "common/win32_handles.h"
#include "host/dll_search.h"

#include <windows.h>

#include <cstring>

int PluginFileFilter(const char* path, void*)
{
    const size_t length = std::strlen(path);
    if (length < 4 || _stricmp(path + length - 4, ".spi") != 0)
        return -1;
    const ModuleHandle module(LoadPluginLibrary(path));
    // A file that does not load stays in the list; Load tries it once more
    // and skips it then.
    if (!module)
        return 1;
    const GetPluginInfoProc info = FindExport<GetPluginInfoProc>(module.Get(), "GetPluginInfo");
    if (info == nullptr)
        return -1;
    // Zeroed, so a version text shorter than four characters reads as NULs.
    char buffer[1024] = {};
    info(0, buffer, sizeof buffer);
    // The third and fourth characters of the interface version are "IN" for
    // an image-import plug-in ("00IN"); "00AM", an archive plug-in, is not.
    const int result = (buffer[2] == 'I' && buffer[3] == 'N') ? 1 : -1;
    // The first extension pattern is asked for once too; its answer is not
    // needed, the list is built after loading.
    info(2, buffer, sizeof buffer);
    return result;
}
