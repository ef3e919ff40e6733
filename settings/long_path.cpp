/*
 * Builds a prefixed absolute path in a single buffer and returns null when the allocation or the
 * path lookup fails.
 */
#include "settings/long_path.h"

#include <windows.h>

#include <cstring>
#include <new>

std::unique_ptr<char[]> LongPath(const char* file_name)
{
    static const char kPrefix[] = "\\\\?\\";
    const size_t prefix_length = sizeof kPrefix - 1;
    const size_t size = std::strlen(file_name) + 3000;
    std::unique_ptr<char[]> path(new (std::nothrow) char[size]);
    if (!path)
        return path;
    std::memcpy(path.get(), kPrefix, prefix_length);
    const DWORD room = static_cast<DWORD>(size - prefix_length);
    const DWORD length = GetFullPathNameA(file_name, room, path.get() + prefix_length, nullptr);
    // A buffer that is too small makes the call return the size it needs, which is at least room.
    if (length == 0 || length >= room)
        path.reset();
    return path;
}
