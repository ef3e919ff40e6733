#include "plugins/plugin_manager.h"

#include "common/byte_string.h"
#include "plugins/extension_list.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace {

constexpr int kScanDepth = 3;
constexpr DWORD kScanWaitMs = 30000;
constexpr int kMaxPlugins = 64;
constexpr int kPluginBlockCapacity = 128;

// The offsets in a file at which a picture is looked for: a picture may sit
// behind a header of another program's (MacBinary's is 128 bytes).
constexpr LONG_PTR kPictureOffsets[] = {0, 128, 256, 384, 512};

const char* FileNameOf(const char* path)
{
    const char* const slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

void FreeBlock(HLOCAL block)
{
    if (block != nullptr)
        LocalFree(block);
}

// Locks both blocks that a successful GetPicture handed over. A plug-in may
// claim success and hand over no block, or one that cannot be locked; that
// counts as a failure, and whatever was handed over is freed. Returns the
// pixel pointer, or nullptr.
void* LockPicture(HLOCAL info_handle, HLOCAL pixel_handle, BITMAPINFO** info, DWORD* bits_size, DWORD* info_size)
{
    void* const info_block = info_handle != nullptr ? LocalLock(info_handle) : nullptr;
    void* const pixel_block = pixel_handle != nullptr ? LocalLock(pixel_handle) : nullptr;
    if (info_block == nullptr || pixel_block == nullptr) {
        if (info_block != nullptr)
            LocalUnlock(info_handle);
        if (pixel_block != nullptr)
            LocalUnlock(pixel_handle);
        FreeBlock(info_handle);
        FreeBlock(pixel_handle);
        return nullptr;
    }
    *info = static_cast<BITMAPINFO*>(info_block);
    *bits_size = static_cast<DWORD>(LocalSize(pixel_handle));
    *info_size = static_cast<DWORD>(LocalSize(info_handle));
    return pixel_block;
}

}  // namespace

int WINAPI DecodeProgress(int, int, LONG_PTR)
{
    return 0;
}

PluginManager::PluginManager()
{
    plugin_head.next = &plugin_tail;
    plugin_tail.prev = &plugin_head;
}

PluginManager::~PluginManager()
{
    Unload();
    Free();
}

void PluginManager::Load(const char* pattern)
{
    plugin_count = 0;
    filter = PluginFileFilter;
    filter_context = this;
    block_capacity = kPluginBlockCapacity;
    HANDLE const thread = StartScan(kScanDepth, pattern);
    if (thread != nullptr) {
        // A scan that outlasts the wait is stopped, and its real end awaited,
        // before the list is read: the worker then can neither change the
        // entries read below nor outlive the manager.
        if (WaitForSingleObject(thread, kScanWaitMs) != WAIT_OBJECT_0)
            StopScan(thread);
        CloseHandle(thread);
    }
    const int tried = count < kMaxPlugins ? count : kMaxPlugins;
    for (int i = 0; i < tried; ++i)
        LoadPlugin(PathAt(i));
}

void PluginManager::LoadPlugin(const char* path)
{
    HMODULE const module = LoadLibraryA(path);
    if (module == nullptr)
        return;
    PluginEntry* const plugin = new (std::nothrow) PluginEntry();
    if (plugin == nullptr) {
        FreeLibrary(module);
        return;
    }
    plugin->prev = plugin_tail.prev;
    plugin->next = &plugin_tail;
    plugin_tail.prev->next = plugin;
    plugin_tail.prev = plugin;
    plugin->module = module;
    plugin->loaded = 1;
    CopyAtMost(plugin->name, FileNameOf(path), sizeof plugin->name - 1);
    plugin->GetPicture = FindExport<GetPictureProc>(module, "GetPicture");
    plugin->GetPictureInfo = FindExport<GetPictureInfoProc>(module, "GetPictureInfo");
    plugin->GetPluginInfo = FindExport<GetPluginInfoProc>(module, "GetPluginInfo");
    plugin->IsSupported = FindExport<IsSupportedProc>(module, "IsSupported");
    plugin->ConfigurationDlg = FindExport<ConfigurationDlgProc>(module, "ConfigurationDlg");
    plugin->extensions = nullptr;
    BuildExtensionList(plugin);
    ++plugin_count;
}

int PluginManager::BuildExtensionList(PluginEntry* plugin)
{
    char piece[1024] = {};
    char list[kExtensionListSize] = {};
    // A file may have passed the scan only because it did not load then; if
    // it loads now without GetPluginInfo, it claims nothing.
    if (plugin->GetPluginInfo != nullptr) {
        // A broken plug-in may answer every info number; no list holds more
        // pieces than it holds bytes, so asking stops there.
        for (int k = 2, asked = 0; asked < kExtensionListSize && plugin->GetPluginInfo(k, piece, sizeof piece - 1) != 0;
             k += 2, ++asked) {
            if (AppendExtensionPiece(list, piece) == 0)
                break;
        }
    }
    RemoveSeparators(list);
    const size_t length = std::strlen(list);
    plugin->extensions = new (std::nothrow) char[length + 1];
    if (plugin->extensions != nullptr)
        std::memcpy(plugin->extensions, list, length + 1);
    return 1;
}

int PluginManager::MatchesExtension(const char* path, const PluginEntry* plugin) const
{
    return plugin != nullptr ? MatchesExtensionList(path, plugin->extensions) : 0;
}

int PluginManager::IsSupported(const char* path) const
{
    for (const PluginEntry* plugin = &plugin_head; plugin != nullptr; plugin = plugin->next) {
        if (plugin->loaded != 0 && MatchesExtension(path, plugin) == 1)
            return 1;
    }
    return -1;
}

void* PluginManager::Decode(const char* path, BITMAPINFO** info, DWORD* bits_size, DWORD* info_size) const
{
    for (const PluginEntry* plugin = plugin_head.next; plugin != nullptr && plugin->loaded != 0;
         plugin = plugin->next) {
        if (MatchesExtension(path, plugin) == 0 || plugin->GetPicture == nullptr)
            continue;
        for (const LONG_PTR offset : kPictureOffsets) {
            HLOCAL info_handle = nullptr;
            HLOCAL pixel_handle = nullptr;
            if (plugin->GetPicture(path, offset, kSusieFileInput, &info_handle, &pixel_handle, DecodeProgress, 0) != 0)
                continue;
            void* const bits = LockPicture(info_handle, pixel_handle, info, bits_size, info_size);
            if (bits != nullptr)
                return bits;
        }
    }
    return nullptr;
}

PluginEntry* PluginManager::PluginAt(int index) const
{
    if (index < 0 || index >= plugin_count)
        return nullptr;
    PluginEntry* plugin = plugin_head.next;
    for (int i = 0; i < index && plugin != nullptr; ++i)
        plugin = plugin->next;
    return plugin != nullptr && plugin->loaded == 1 ? plugin : nullptr;
}

int PluginManager::CallConfigurationDlg(HWND parent, int function, PluginEntry* plugin) const
{
    if (plugin == nullptr || plugin->ConfigurationDlg == nullptr)
        return -1;
    return plugin->ConfigurationDlg(parent, function);
}

void PluginManager::Unload()
{
    PluginEntry* plugin = &plugin_head;
    while (plugin != nullptr) {
        PluginEntry* const next = plugin->next;
        if (plugin->loaded == 1) {
            FreeLibrary(plugin->module);
            delete[] plugin->extensions;
            delete plugin;
        }
        plugin = next;
    }
    // Linking the markers again leaves no pointer to a freed entry, so a
    // second Unload (the destructor's, after an owner's own) frees nothing
    // twice.
    plugin_head.next = &plugin_tail;
    plugin_tail.prev = &plugin_head;
    plugin_count = 0;
}
