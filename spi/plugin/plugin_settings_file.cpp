#include "spi/plugin/plugin_settings_file.h"

#include "common/win32_handles.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>

namespace {

// Larger than any file the plug-in writes; a larger one is not its file.
const DWORD kMaxFileSize = 4096;

using GetFolderPathProc = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);

// The plug-in imports nothing beyond KERNEL32, USER32 and msvcrt, so that a
// host that loads it takes in no other DLL at load time; the shell's folder
// lookup comes from the system folder's shell32.dll, by its full path, only
// when the settings are read or written.
bool LocalAppDataFolder(char* folder)
{
    char path[MAX_PATH];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH - 16);
    if (length == 0 || length >= MAX_PATH - 16)
        return false;
    lstrcatA(path, "\\shell32.dll");
    const ModuleHandle shell(LoadLibraryA(path));
    if (!shell)
        return false;
    const GetFolderPathProc get_folder_path =
        reinterpret_cast<GetFolderPathProc>(reinterpret_cast<void*>(GetProcAddress(shell.Get(), "SHGetFolderPathA")));
    return get_folder_path != nullptr &&
           get_folder_path(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK;
}

bool FilePath(char* path, std::size_t size)
{
    char folder[MAX_PATH];
    if (!LocalAppDataFolder(folder))
        return false;
    const int length = std::snprintf(path, size, "%s\\%s", folder, kPluginSettingsFileName);
    return length > 0 && static_cast<std::size_t>(length) < size;
}

}  // namespace

PluginSettings LoadPluginSettings()
{
    char path[MAX_PATH + 32];
    if (!FilePath(path, sizeof path))
        return PluginSettings();
    const FileHandle file(
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return PluginSettings();
    char text[kMaxFileSize];
    DWORD got = 0;
    if (!ReadFile(file.Get(), text, sizeof text, &got, nullptr))
        return PluginSettings();
    return ReadPluginSettingsText(text, text + got);
}

bool SavePluginSettings(const PluginSettings& settings)
{
    char path[MAX_PATH + 32];
    char text[256];
    const std::size_t length = FormatPluginSettingsText(settings, text, sizeof text);
    if (length == 0 || !FilePath(path, sizeof path))
        return false;
    const FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    return WriteFile(file.Get(), text, static_cast<DWORD>(length), &written, nullptr) && written == length;
}
