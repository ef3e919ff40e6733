#ifndef MOSSFERN_TESTS_PLUGINS_SCRATCH_FOLDER_H
#define MOSSFERN_TESTS_PLUGINS_SCRATCH_FOLDER_H

// The Wine tests' scratch folders and the file helpers that go with them.

#include <string>
#include <vector>

// A new, empty folder of the test's own under the temporary folder, removed
// with everything in it when the object goes. Its name is short, so that
// trees built inside it can go deep before Windows' path limit.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's path, without a trailing backslash.
    const std::string& path() const { return path_; }
    // path() + "\" + relative, nothing created.
    std::string Path(const std::string& relative) const { return path_ + "\\" + relative; }
    // Path(relative), with the folders on the way created.
    std::string Make(const std::string& relative) const;

    // A folder or a file inside; true when it was made.
    bool MakeFolder(const std::string& relative) const;
    bool MakeFile(const std::string& relative, const std::string& bytes = std::string()) const;

private:
    std::string path_;
};

// Writes the file with exactly these bytes; true on success. The wide form
// makes names that the ANSI code page cannot hold.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
// The whole file, or "<missing>" when it cannot be opened.
std::string ReadWholeFile(const std::string& path);
// The names a directory search yields for `pattern`, in its order, "." and
// ".." left out.
std::vector<std::string> SearchNames(const std::string& pattern);
// Removes the folder and everything in it, read-only files included.
void RemoveTree(const std::string& folder);

#endif
