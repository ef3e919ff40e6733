/*
 * Resolves the password call at run time, so this code needs no import of it and can return 0
 * where it is missing.
 */
#include "host/change_saver_password.h"

#include "host/dll_search.h"

namespace {

using PwdChangePasswordFunction = DWORD(WINAPI*)(LPCSTR key_name, HWND owner, DWORD reserved1, DWORD reserved2);

}  // namespace

int ChangeSaverPassword(HINSTANCE, HWND window)
{
    const auto change_password = reinterpret_cast<PwdChangePasswordFunction>(
        reinterpret_cast<void*>(FindSystemExport("mpr.dll", "PwdChangePasswordA")));
    // Null covers a failed load as well as a missing export.
    if (change_password == nullptr)
        return 0;
    // The module stays loaded: the process ends right after.
    return static_cast<int>(change_password("SCRSAVE", window, 0, 0));
}
