// A DLL named like a plug-in that lacks GetPluginInfo: the plug-in scan must
// release and drop it. Its one export only gives the DLL an export table.

#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI NotAPlugin()
{
    return 0;
}
