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

struct SettingsPath {
    bool found = false;
    char path[MAX_PATH + 32] = {};
};

SettingsPath FindFilePath()
{
    SettingsPath result;
    char folder[MAX_PATH];
    if (!LocalAppDataFolder(folder))
        return result;
    const int length = std::snprintf(result.path, sizeof result.path, "%s\\%s", folder, kPluginSettingsFileName);
    result.found = length > 0 && static_cast<std::size_t>(length) < sizeof result.path;
    return result;
}

// The decoders look at the file's stamp before every picture, so the path
// is found once, at the first call that needs it (never in DllMain, where
// the loader lock forbids loading the shell); the folder does not move
// while a process runs.
const char* FilePath()
{
    static const SettingsPath path = FindFilePath();
    return path.found ? path.path : nullptr;
}

unsigned long long Join(DWORD high, DWORD low)
{
    return (static_cast<unsigned long long>(high) << 32) | low;
}

}  // namespace

bool SameStamp(const PluginSettingsStamp& a, const PluginSettingsStamp& b)
{
    return a.present == b.present && a.written == b.written && a.size == b.size;
}

PluginSettingsStamp PluginSettingsFileStamp()
{
    PluginSettingsStamp stamp;
    const char* const path = FilePath();
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path == nullptr || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return stamp;
    stamp.present = true;
    stamp.written = Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    stamp.size = Join(data.nFileSizeHigh, data.nFileSizeLow);
    return stamp;
}

PluginSettings LoadPluginSettings(PluginSettingsStamp* stamp)
{
    *stamp = PluginSettingsFileStamp();
    const char* const path = FilePath();
    if (path == nullptr)
        return PluginSettings();
    const FileHandle file(
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    char text[kMaxFileSize];
    DWORD got = 0;
    if (!file || !ReadFile(file.Get(), text, sizeof text, &got, nullptr)) {
        // A file that is there but could not be read (another process is
        // writing it, which shares it with no one) is tried again next time:
        // its stamp may not change once that write is done.
        *stamp = PluginSettingsStamp();
        return PluginSettings();
    }
    return ReadPluginSettingsText(text, text + got);
}

bool SavePluginSettings(const PluginSettings& settings)
{
    char text[256];
    const std::size_t length = FormatPluginSettingsText(settings, text, sizeof text);
    const char* const path = FilePath();
    if (length == 0 || path == nullptr)
        return false;
    const FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    return WriteFile(file.Get(), text, static_cast<DWORD>(length), &written, nullptr) && written == length;
}
