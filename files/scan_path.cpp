#include "files/scan_path.h"

#include <cstring>

#include "common/byte_string.h"

int ScanPath::SetPattern(const char* pattern)
{
    const void* const nul = std::memchr(pattern, '\0', kBufferSize);
    if (nul == nullptr)
        return 0;
    int length = static_cast<int>(static_cast<const char*>(nul) - pattern);
    std::memcpy(buffer_, pattern, static_cast<size_t>(length) + 1);
    // Callers pass "folder\*"; no separator is added or removed otherwise, so
    // a folder given with its own trailing backslash keeps a doubled one.
    if (length > 0 && buffer_[length - 1] == '*')
        buffer_[--length] = '\0';
    prefix_length_ = length;
    return 1;
}

const char* ScanPath::FilePath(const char* name)
{
    CopyAtMost(buffer_ + prefix_length_, name, kBufferSize - 1 - prefix_length_);
    return buffer_;
}

const char* ScanPath::SubfolderPattern(const char* name)
{
    static const char kWildcard[] = "\\*";
    const size_t name_length = std::strlen(name);
    const size_t room = static_cast<size_t>(kBufferSize - 1 - prefix_length_);
    if (name_length + 2 > room)
        return nullptr;
    char* end = buffer_ + prefix_length_;
    std::memcpy(end, name, name_length);
    std::memcpy(end + name_length, kWildcard, sizeof kWildcard);
    return buffer_;
}
