// A stand-in system DLL that a test plants beside a copy of the saver under a
// system DLL's name (mpr.dll, winmm.dll, version.dll, uxtheme.dll). When
// anything loads it, it leaves a marker named after its own file in the
// folder that MOSSFERN_PLANTED_MARKERS names, so the test sees which plants
// ran code in the process. It exports the calls that the saver once imported
// or looked up itself, so a loader that takes it finds them.
// (Lean, so that windows.h does not declare timeGetTime as an import.)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "common/win32_handles.h"

#include <cstring>

namespace {

void LeaveMarker(HINSTANCE self)
{
    char folder[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("MOSSFERN_PLANTED_MARKERS", folder, sizeof folder);
    char own_path[MAX_PATH] = {};
    const DWORD own_length = GetModuleFileNameA(self, own_path, sizeof own_path);
    if (length == 0 || length >= sizeof folder || own_length == 0 || own_length >= sizeof own_path)
        return;
    const char* const slash = std::strrchr(own_path, '\\');
    const char* const name = slash != nullptr ? slash + 1 : own_path;
    char marker[2 * MAX_PATH] = {};
    if (length + 1 + std::strlen(name) >= sizeof marker)
        return;
    std::strcpy(marker, folder);
    std::strcat(marker, "\\");
    std::strcat(marker, name);
    // Created and closed at once: the file's being there is the marker.
    const FileHandle created(
        CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMarker(self);
    return TRUE;
}

extern "C" __declspec(dllexport) DWORD WINAPI PwdChangePasswordA(LPCSTR, HWND, DWORD, DWORD)
{
    return 0;
}

extern "C" __declspec(dllexport) DWORD WINAPI timeGetTime()
{
    return GetTickCount();
}

// What Wine's user32 imports from version.dll. A plant that answers "no
// version information" lets the process that loaded it go on.
extern "C" __declspec(dllexport) DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR, LPDWORD handle)
{
    if (handle != nullptr)
        *handle = 0;
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
}

extern "C" __declspec(dllexport) BOOL WINAPI GetFileVersionInfoW(LPCWSTR, DWORD, DWORD, LPVOID)
{
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}

extern "C" __declspec(dllexport) BOOL WINAPI VerQueryValueW(LPCVOID, LPCWSTR, LPVOID*, PUINT)
{
    return FALSE;
}
