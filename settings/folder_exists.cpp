/*
 * Looks up a path's attributes; any failure counts as no folder.
 */
#include "settings/folder_exists.h"

#include <windows.h>

#include <memory>

#include "settings/long_path.h"

bool FolderExists(const char* folder)
{
    if (folder[0] == '\0')
        return false;
    const std::unique_ptr<char[]> path = LongPath(folder);
    if (!path)
        return false;
    const DWORD attributes = GetFileAttributesA(path.get());
    // The failure value has every bit set, the directory bit too.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
