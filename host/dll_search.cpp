#include "host/dll_search.h"

#include <cstring>

namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD flags);

// Set once RestrictDllSearch has limited the default search: the loader then
// takes the search flags below, which older systems reject.
bool search_flags_available = false;

HMODULE LoadSystemLibrary(const char* file_name)
{
    char path[MAX_PATH];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length + 1 + std::strlen(file_name) >= MAX_PATH)
        return nullptr;
    path[length] = '\\';
    std::strcpy(path + length + 1, file_name);
    // The DLL's own imports are looked for beside it, in the system folder.
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void RestrictDllSearch()
{
    SetDllDirectoryA("");
    // Windows 7 has the call only with its loader update, so it is looked up.
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const auto set_default_directories =
        kernel != nullptr ? reinterpret_cast<SetDefaultDllDirectoriesFunction>(
                                reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                          : nullptr;
    if (set_default_directories != nullptr && set_default_directories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        search_flags_available = true;
}

FARPROC FindSystemExport(const char* file_name, const char* name)
{
    const HMODULE module = LoadSystemLibrary(file_name);
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

HMODULE LoadPluginLibrary(const char* path)
{
    // Both ways of searching a DLL's own folder need its full path; a plug-in
    // folder in the settings may be relative to the current folder.
    char full_path[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full_path, nullptr);
    const char* const load_path = length != 0 && length < MAX_PATH ? full_path : path;
    // The saver's own folder is no place to look for a plug-in's DLLs: it is
    // where a planted one would lie.
    const DWORD flags = search_flags_available ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                                               : LOAD_WITH_ALTERED_SEARCH_PATH;
    return LoadLibraryExA(load_path, nullptr, flags);
}
