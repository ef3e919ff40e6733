#include "settings/browse_for_folder.h"

#include <shlobj.h>

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    // wparam TRUE: lparam is a path, not an item list.
    if (message == BFFM_INITIALIZED)
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

const char* BrowseForFolder(HWND owner, const char* title, const char* start_folder)
{
    static char chosen[MAX_PATH];
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)))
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
        if (SHGetPathFromIDListA(item, chosen))
            result = chosen;
        allocator->Free(item);
    }
    allocator->Release();
    return result;
}
