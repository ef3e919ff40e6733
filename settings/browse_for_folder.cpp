/*
 * Shows the shell's folder dialog and turns the picked item into a path for ANSI calls. The start
 * folder travels as lParam through the dialog to BrowseCallback, which sends it back as the
 * selection. AnsiFolderPath writes the pick into one static buffer, so calls must not overlap.
 */
#include "settings/browse_for_folder.h"

#include <shlobj.h>

#include "common/com_ptr.h"
#include "common/exact_ansi.h"

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    // wparam TRUE: lparam is a path, not an item list.
    if (message == BFFM_INITIALIZED)
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

int AnsiFolderPath(LPCITEMIDLIST item, char* path, int path_size)
{
    wchar_t wide[MAX_PATH];
    if (!SHGetPathFromIDListW(item, wide))
        return 0;
    if (ToExactAnsi(wide, path, path_size))
        return 1;
    wchar_t short_form[MAX_PATH];
    const DWORD length = GetShortPathNameW(wide, short_form, MAX_PATH);
    // On success the length excludes the NUL; when the buffer is too small it is the size needed,
    // so MAX_PATH or more means short_form holds no path.
    return length != 0 && length < MAX_PATH && ToExactAnsi(short_form, path, path_size);
}

const char* BrowseForFolder(HWND owner, const char* title, const char* start_folder)
{
    // MAX_PATH UTF-16 units take at most two ANSI bytes each.
    static char chosen[2 * MAX_PATH];
    ComPtr<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.Out())))
        return nullptr;

    char display_name[MAX_PATH] = {};
    BROWSEINFOA browse = {};
    browse.hwndOwner = owner;
    browse.pidlRoot = nullptr;  // the desktop
    browse.pszDisplayName = display_name;
    browse.lpszTitle = title;
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = BrowseCallback;
    browse.lParam = reinterpret_cast<LPARAM>(start_folder);
    browse.iImage = 0;

    const char* result = nullptr;
    if (LPITEMIDLIST item = SHBrowseForFolderA(&browse)) {
        if (AnsiFolderPath(item, chosen, sizeof chosen))
            result = chosen;
        // The caller owns the item list, so it is freed even when no path came out.
        allocator->Free(item);
    }
    return result;
}
