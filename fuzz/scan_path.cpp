// The paths the folder scan builds from its pattern and the names a folder
// search returns (names come from the picture folder: any bytes up to 255
// of them). Every result must fit the 1024-byte buffer, begin with the
// pattern's prefix, and a subfolder pattern must end in "\*" uncut.
//
// Input: the pattern, then names, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/scan_path.h"
#include "fuzz/fuzz_fields.h"

namespace {

constexpr int kNames = 4;

void CheckFilePath(const char* path, const char* prefix, std::size_t prefix_length)
{
    if (std::strlen(path) > 1023 || std::strncmp(path, prefix, prefix_length) != 0)
        std::abort();
}

void CheckSubfolderPattern(const char* pattern, const char* name, std::size_t prefix_length)
{
    const std::size_t length = std::strlen(pattern);
    const std::size_t name_length = std::strlen(name);
    if (length > 1023 || length != prefix_length + name_length + 2 ||
        std::memcmp(pattern + prefix_length, name, name_length) != 0 || std::strcmp(pattern + length - 2, "\\*") != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzFields fields(data, size, 1 + kNames, 1100);
    const char* const pattern = fields.Field(0);
    if (pattern == nullptr)
        return 0;
    ScanPath path;
    const int accepted = path.SetPattern(pattern);
    const std::size_t pattern_length = std::strlen(pattern);
    if (accepted != (pattern_length < 1024 ? 1 : 0))
        std::abort();
    if (!accepted)
        return 0;
    const std::size_t prefix_length =
        pattern_length > 0 && pattern[pattern_length - 1] == '*' ? pattern_length - 1 : pattern_length;
    for (int i = 1; i <= kNames; ++i) {
        const char* const name = fields.Field(i);
        if (name == nullptr || std::strlen(name) > 255)
            continue;
        CheckFilePath(path.FilePath(name), pattern, prefix_length);
        const char* const subfolder = path.SubfolderPattern(name);
        if (subfolder != nullptr)
            CheckSubfolderPattern(subfolder, name, prefix_length);
    }
    return 0;
}
