// A DLL that the dependent test plug-in imports: it lies beside the plug-in,
// so the plug-in loads only when its own folder is searched for its DLLs.
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI PluginHelperAnswer()
{
    return 42;
}
