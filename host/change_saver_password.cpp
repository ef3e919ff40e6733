#include "host/change_saver_password.h"

#include <cstring>

namespace {

using PwdChangePasswordFunction = DWORD(WINAPI*)(LPCSTR key_name, HWND owner, DWORD reserved1, DWORD reserved2);

// mpr.dll is loaded from the system folder by its full path: a bare name
// would also find a DLL that someone planted in the current folder.
HMODULE LoadSystemMpr()
{
    char path[MAX_PATH + 16];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::strcat(path, "\\mpr.dll");
    return LoadLibraryA(path);
}

}  // namespace

int ChangeSaverPassword(HINSTANCE, HWND window)
{
    const HMODULE mpr = LoadSystemMpr();
    if (mpr == nullptr)
        return 0;
    const auto change_password =
        reinterpret_cast<PwdChangePasswordFunction>(reinterpret_cast<void*>(GetProcAddress(mpr, "PwdChangePasswordA")));
    if (change_password == nullptr)
        return 0;
    // The module stays loaded: the process ends right after.
    return static_cast<int>(change_password("SCRSAVE", window, 0, 0));
}
