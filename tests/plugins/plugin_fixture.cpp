#include "tests/plugins/plugin_fixture.h"

#include <windows.h>

#include <cstdio>
#include <fstream>

namespace {

int IsDots(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void DeleteTree(const std::string& folder)
{
    WIN32_FIND_DATAA item;
    HANDLE const search = FindFirstFileA((folder + "\\*").c_str(), &item);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (IsDots(item.cFileName))
                continue;
            const std::string path = folder + "\\" + item.cFileName;
            if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &item));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

std::string ProgramFolder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

}  // namespace

ScratchFolder::ScratchFolder()
{
    static int serial = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char name[64];
    std::snprintf(name, sizeof name, "mossfern-%lu-%lu-%d", GetCurrentProcessId(), GetTickCount(), ++serial);
    path_ = std::string(temp) + name;
    CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder()
{
    DeleteTree(path_);
}

std::string ScratchFolder::Make(const std::string& relative) const
{
    std::string::size_type slash = 0;
    while ((slash = relative.find('\\', slash)) != std::string::npos) {
        CreateDirectoryA((path_ + "\\" + relative.substr(0, slash)).c_str(), nullptr);
        ++slash;
    }
    return path_ + "\\" + relative;
}

std::string TestPluginPath(PluginBuild build)
{
    const char* const names[] = {"test_image.spi", "test_image_noconfig.spi", "no_plugin_info.spi"};
    return ProgramFolder() + "plugins\\" + names[static_cast<int>(build)];
}

int InstallTestPlugin(const std::string& path, const std::string& sidecar, PluginBuild build)
{
    if (!CopyFileA(TestPluginPath(build).c_str(), path.c_str(), FALSE))
        return 0;
    return WriteFileText(path + ".ini", sidecar);
}

int WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    return file.good() ? 1 : 0;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA item;
    HANDLE const search = FindFirstFileA((folder + "\\*").c_str(), &item);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!IsDots(item.cFileName))
            names.push_back(item.cFileName);
    } while (FindNextFileA(search, &item));
    FindClose(search);
    return names;
}

std::vector<std::string> PluginsInScanOrder(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : ListFolder(folder)) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".spi") == 0)
            names.push_back(name);
    }
    return names;
}

std::vector<std::string> PluginFolder::Install(const std::vector<std::string>& names, PluginBuild build)
{
    for (const std::string& name : names) {
        if (!InstallTestPlugin(folder_.Make(name), "", build))
            return {};
    }
    return PluginsInScanOrder(folder_.path());
}

int PluginFolder::Configure(const std::string& name, const std::string& sidecar)
{
    return WriteFileText(Path(name) + ".ini", sidecar + "log=" + Log(name) + "\n");
}
