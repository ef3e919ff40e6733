// The export that makes the dependent test plug-in import the helper DLL
// beside it.
#include <windows.h>

extern "C" __declspec(dllimport) int WINAPI PluginHelperAnswer();

extern "C" __declspec(dllexport) int WINAPI HelperAnswer()
{
    return PluginHelperAnswer();
}
