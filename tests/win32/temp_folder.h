/*
 * Gives a test a private directory on disk, with plain Win32 calls to fill, read and search it.
 * The constructor makes the directory and the destructor deletes it; root_ holds its path in
 * between. MakeFolder and MakeFile take names relative to that root, while the static helpers take
 * full paths and so work elsewhere too. File contents pass through std::string as raw bytes, with
 * no line-end translation.
 */
#ifndef MOSSFERN_TESTS_WIN32_TEMP_FOLDER_H
#define MOSSFERN_TESTS_WIN32_TEMP_FOLDER_H

#include <windows.h>

#include <string>
#include <vector>

// A folder of the test's own under the user's temporary folder, removed with
// everything in it when the test ends. Its name is short, so that trees built
// inside it can go deep before Windows' path limit.
class TempFolder {
public:
    TempFolder()
    {
        // Shared by the whole process, so with the process id it keeps names apart: process 1234
        // makes mf1234-0, then mf1234-1.
        static int serial = 0;
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        root_ = std::string(temp) + "mf" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++);
        CreateDirectoryA(root_.c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(root_); }
    // A copy would hold the same root_, and the first of the two to end would delete the tree
    // under the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "\\" + relative; }

    bool MakeFolder(const std::string& relative) const
    {
        // Makes one level only: for "a\\b" the folder "a" must exist already.
        return CreateDirectoryA(Path(relative).c_str(), nullptr) != 0;
    }
    bool MakeFile(const std::string& relative, const std::string& bytes = std::string()) const
    {
        return WriteWholeFile(Path(relative), bytes);
    }

    static bool WriteWholeFile(const std::string& path, const std::string& bytes)
    {
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        // With no bytes WriteFile is skipped and written stays 0, which equals the size, so an
        // empty file counts as success.
        const BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        return ok && written == bytes.size();
    }

    // The whole file, or "<missing>" when it cannot be opened.
    static std::string ReadWholeFile(const std::string& path)
    {
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes;
        char chunk[4096];
        DWORD got = 0;
        // A read at the end of the file succeeds with 0 bytes, so 5000 bytes take reads of 4096,
        // 904 and 0.
        while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
            bytes.append(chunk, got);
        CloseHandle(file);
        return bytes;
    }

    // The names a directory search yields for `pattern`, in its order, "."
    // and ".." left out.
    static std::vector<std::string> SearchNames(const std::string& pattern)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA item;
        const HANDLE search = FindFirstFileA(pattern.c_str(), &item);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            const std::string name = item.cFileName;
            if (name != "." && name != "..")
                names.push_back(name);
        } while (FindNextFileA(search, &item));
        FindClose(search);
        return names;
    }

    static void RemoveTree(const std::string& folder)
    {
        WIN32_FIND_DATAA item;
        const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &item);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = item.cFileName;
                // Following "." would recurse without end, and ".." would climb out of the tree.
                // In a do-while, continue still runs FindNextFileA.
                if (name == "." || name == "..")
                    continue;
                const std::string path = folder + "\\" + name;
                if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(path);
                } else {
                    // DeleteFileA refuses a read-only file, so the attribute is cleared first.
                    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileA(path.c_str());
                }
            } while (FindNextFileA(search, &item));
            // An open search handle can keep the directory from going away, so it is closed before
            // RemoveDirectoryA, which also needs the folder empty.
            FindClose(search);
        }
        SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryA(folder.c_str());
    }

private:
    std::string root_;
};

#endif
