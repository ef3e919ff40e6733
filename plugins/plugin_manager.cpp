#include "plugins/plugin_manager.h"

#include "common/ansi_lead_bytes.h"
#include "common/byte_string.h"
#include "common/character_search.h"
#include "common/win32_handles.h"
#include "host/dll_search.h"
#include "plugins/extension_list.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int kScanDepth = 3;
constexpr int kMaxPlugins = 64;
constexpr int kPluginBlockCapacity = 128;

// The offsets in a file at which a picture is looked for: a picture may sit
// behind a header of another program's (MacBinary's is 128 bytes).
constexpr LONG_PTR kPictureOffsets[] = {0, 128, 256, 384, 512};

// The text after the path's last backslash character: a Shift-JIS name such
// as 表.spi holds a 0x5C byte that is no backslash.
const char* FileNameOf(const char* path)
{
    const char* const slash = FindLastCharacter(path, '\\', AnsiLeadBytes());
    return slash != nullptr ? slash + 1 : path;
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

void PluginManager::Load(const char* pattern, DWORD scan_wait_ms)
{
    plugin_count = 0;
    filter = PluginFileFilter;
    filter_context = this;
    block_capacity = kPluginBlockCapacity;
    const KernelHandle thread(StartScan(kScanDepth, pattern));
    // A scan that outlasts the wait is stopped, and its real end awaited,
    // before the list is read: the worker then can neither change the
    // entries read below nor outlive the manager.
    if (thread && WaitForSingleObject(thread.Get(), scan_wait_ms) != WAIT_OBJECT_0)
        StopScan(thread.Get());
    const int tried = count < kMaxPlugins ? count : kMaxPlugins;
    for (int i = 0; i < tried; ++i)
        LoadPlugin(PathAt(i));
}

void PluginManager::LoadPlugin(const char* path)
{
    ModuleHandle loaded(LoadPluginLibrary(path));
    if (!loaded)
        return;
    PluginEntry* const plugin = new (std::nothrow) PluginEntry();
    if (plugin == nullptr)
        return;
    HMODULE const module = loaded.Get();
    plugin->module = std::move(loaded);
    plugin->prev = plugin_tail.prev;
    plugin->next = &plugin_tail;
    plugin_tail.prev->next = plugin;
    plugin_tail.prev = plugin;
    plugin->loaded = 1;
    CopyAtMost(plugin->name, FileNameOf(path), sizeof plugin->name - 1);
    plugin->GetPicture = FindExport<GetPictureProc>(module, "GetPicture");
    plugin->GetPictureInfo = FindExport<GetPictureInfoProc>(module, "GetPictureInfo");
    plugin->GetPluginInfo = FindExport<GetPluginInfoProc>(module, "GetPluginInfo");
    plugin->IsSupported = FindExport<IsSupportedProc>(module, "IsSupported");
    plugin->ConfigurationDlg = FindExport<ConfigurationDlgProc>(module, "ConfigurationDlg");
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
    RemoveSeparators(list, AnsiLeadBytes());
    const size_t length = std::strlen(list);
    plugin->extensions.reset(new (std::nothrow) char[length + 1]);
    if (plugin->extensions != nullptr)
        std::memcpy(plugin->extensions.get(), list, length + 1);
    return 1;
}

int PluginManager::MatchesExtension(const char* path, const PluginEntry* plugin) const
{
    return plugin != nullptr ? MatchesExtensionList(path, plugin->extensions.get()) : 0;
}

int PluginManager::IsSupported(const char* path) const
{
    for (const PluginEntry* plugin = &plugin_head; plugin != nullptr; plugin = plugin->next) {
        if (plugin->loaded != 0 && MatchesExtension(path, plugin) == 1)
            return 1;
    }
    return -1;
}

int PluginManager::Decode(const char* path, LocalBlock& info, LocalBlock& bits) const
{
    for (const PluginEntry* plugin = plugin_head.next; plugin != nullptr && plugin->loaded != 0;
         plugin = plugin->next) {
        if (MatchesExtension(path, plugin) == 0 || plugin->GetPicture == nullptr)
            continue;
        for (const LONG_PTR offset : kPictureOffsets) {
            HLOCAL info_handle = nullptr;
            HLOCAL pixel_handle = nullptr;
            if (plugin->GetPicture(path, offset, kSusieFileInput, &info_handle, &pixel_handle, DecodeProgress, 0) !=
                SusieSuccess)
                continue;
            // A plug-in may claim success and hand over no block, or one that
            // cannot be locked: that counts as a failure, and whatever was
            // handed over is freed.
            LocalBlock info_block(info_handle);
            LocalBlock pixel_block(pixel_handle);
            if (!info_block || !pixel_block)
                continue;
            info = std::move(info_block);
            bits = std::move(pixel_block);
            return 1;
        }
    }
    return 0;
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
        return SusieNotProvided;
    return plugin->ConfigurationDlg(parent, function);
}

void PluginManager::Unload()
{
    PluginEntry* plugin = &plugin_head;
    while (plugin != nullptr) {
        PluginEntry* const next = plugin->next;
        if (plugin->loaded == 1)
            delete plugin;  // with it go its module and its extension list
        plugin = next;
    }
    // Linking the markers again leaves no pointer to a freed entry, so a
    // second Unload (the destructor's, after an owner's own) frees nothing
    // twice.
    plugin_head.next = &plugin_tail;
    plugin_tail.prev = &plugin_head;
    plugin_count = 0;
}
