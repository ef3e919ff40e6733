/*
 * Makes, fills, lists and deletes folders and files on disk through Win32 calls. ScratchFolder
 * creates its folder in the constructor, and its destructor hands the path to RemoveTree, which
 * walks the tree with SearchNames. MakeFile and both forms of WriteWholeFile end in WriteAll, so
 * they share one rule for success.
 */
#include "tests/plugins/scratch_folder.h"

#include "common/win32_handles.h"

#include <windows.h>

#include <cstdio>

namespace {

// Without this check RemoveTree would descend into "." and "..", and so into the folder's parent.
bool IsDots(const std::string& name)
{
    return name == "." || name == "..";
}

bool WriteAll(const FileHandle& file, const std::string& bytes)
{
    if (!file)
        return false;
    DWORD written = 0;
    // Empty content skips the write; `written` stays 0 and equals the size, so an empty file
    // counts as success.
    const BOOL ok =
        bytes.empty() || WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return ok && written == bytes.size();
}

}  // namespace

ScratchFolder::ScratchFolder()
{
    // Wine reuses process ids soon, so the tick count keeps a folder that a
    // killed run left behind from being taken for a new one.
    static int serial = 0;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    char name[48];
    // Process 0x1a4 at tick 0x12345678 gives "mf1a4-45678-1"; the serial separates folders made
    // within one tick.
    std::snprintf(name, sizeof name, "mf%lx-%lx-%d", GetCurrentProcessId(), GetTickCount() & 0xFFFFF, ++serial);
    path_ = std::string(temp) + name;
    CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(path_);
}

std::string ScratchFolder::Make(const std::string& relative) const
{
    std::string::size_type slash = 0;
    // For "a\b\c.spi" this creates "a", then "a\b", but not the last part. A folder that exists
    // already just makes the call fail, which is ignored.
    while ((slash = relative.find('\\', slash)) != std::string::npos) {
        CreateDirectoryA(Path(relative.substr(0, slash)).c_str(), nullptr);
        ++slash;
    }
    return Path(relative);
}

bool ScratchFolder::MakeFolder(const std::string& relative) const
{
    return CreateDirectoryA(Path(relative).c_str(), nullptr) != 0;
}

bool ScratchFolder::MakeFile(const std::string& relative, const std::string& bytes) const
{
    return WriteWholeFile(Path(relative), bytes);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    return WriteAll(
        FileHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)),
        bytes);
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    return WriteAll(
        FileHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)),
        bytes);
}

std::string ReadWholeFile(const std::string& path)
{
    // Sharing for writing lets a log be read while its writer still has it open.
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return "<missing>";
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    return bytes;
}

std::vector<std::string> SearchNames(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA item;
    const FindHandle search(FindFirstFileA(pattern.c_str(), &item));
    if (!search)
        return names;
    do {
        if (!IsDots(item.cFileName))
            names.push_back(item.cFileName);
    } while (FindNextFileA(search.Get(), &item));
    return names;
}

void RemoveTree(const std::string& folder)
{
    // The names are all collected before the first deletion, so removing entries cannot disturb
    // the search.
    for (const std::string& name : SearchNames(folder + "\\*")) {
        const std::string path = folder + "\\" + name;
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            RemoveTree(path);
        } else {
            // DeleteFileA refuses read-only files, so the attribute is cleared first.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
    }
    SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Works only on an empty folder, hence after the loop.
    RemoveDirectoryA(folder.c_str());
}
