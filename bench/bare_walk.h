#ifndef MOSSFERN_BENCH_BARE_WALK_H
#define MOSSFERN_BENCH_BARE_WALK_H

// The floor under any folder scan: the plainest walk of the kind the scan
// makes, searching each folder with the wide calls, recursing into
// subfolders and counting files.

#include <windows.h>

#include <cwchar>

#include "common/win32_handles.h"

// Every file below `folder`, which ends without a backslash.
inline int BareWalk(const wchar_t* folder)
{
    wchar_t pattern[1024];
    std::swprintf(pattern, sizeof pattern / sizeof *pattern, L"%ls\\*", folder);
    WIN32_FIND_DATAW item;
    const FindHandle search(FindFirstFileW(pattern, &item));
    if (!search)
        return 0;
    int files = 0;
    do {
        if (!(item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ++files;
        } else if (std::wcscmp(item.cFileName, L".") != 0 && std::wcscmp(item.cFileName, L"..") != 0) {
            wchar_t subfolder[1024];
            std::swprintf(subfolder, sizeof subfolder / sizeof *subfolder, L"%ls\\%ls", folder, item.cFileName);
            files += BareWalk(subfolder);
        }
    } while (FindNextFileW(search.Get(), &item));
    return files;
}

#endif
