// A stand-in "mpr.dll" that a test plants beside the saver and in its
// current folder. Its PwdChangePasswordA leaves a marker file (the path in
// MOSSFERN_PLANTED_MARKER), so the test sees whether anyone called it.
#include <windows.h>

extern "C" __declspec(dllexport) DWORD WINAPI PwdChangePasswordA(LPCSTR, HWND, DWORD, DWORD)
{
    char marker[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("MOSSFERN_PLANTED_MARKER", marker, sizeof marker);
    if (length == 0 || length >= sizeof marker)
        return 0;
    const HANDLE file = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return 0;
}
