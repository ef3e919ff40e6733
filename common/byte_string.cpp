/*
 * Searches, counts and copies raw bytes; the searches are bounded by pointers, the copy by a count
 * and the source's NUL.
 */
#include "common/byte_string.h"

#include <cstring>

const char* FindBytes(const char* begin, const char* pattern, int length, const char* end)
{
    if (begin == nullptr || pattern == nullptr || length <= 0 || end - begin < length)
        return nullptr;
    // When end - begin equals length, last_start is begin and exactly one position is tried.
    const char* const last_start = end - length;
    for (const char* p = begin; p <= last_start; ++p) {
        if (std::memcmp(p, pattern, static_cast<size_t>(length)) == 0)
            return p;
    }
    return nullptr;
}

char* FindBytes(char* begin, const char* pattern, int length, const char* end)
{
    return const_cast<char*>(FindBytes(static_cast<const char*>(begin), pattern, length, end));
}

char* CopyAtMost(char* destination, const char* source, int n)
{
    int copied = 0;
    while (copied < n && source[copied] != '\0') {
        destination[copied] = source[copied];
        ++copied;
    }
    // With n = 3 and the source "abcdef", copied stops at 3 and the NUL goes into the fourth byte.
    destination[copied] = '\0';
    return destination + copied;
}

const char* FindChar(const char* p, char ch, const char* last)
{
    for (; p <= last; ++p) {
        if (*p == ch)
            return p;
    }
    return nullptr;
}

int CountChar(const char* p, char ch, const char* last)
{
    int count = 0;
    for (; p <= last; ++p) {
        if (*p == ch)
            ++count;
    }
    return count;
}
