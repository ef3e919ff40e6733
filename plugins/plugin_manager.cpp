#include "plugins/plugin_manager.h"

#include "common/ansi_lead_bytes.h"
#include "common/byte_string.h"
#include "common/character_search.h"
#include "common/win32_handles.h"
#include "plugins/extension_list.h"
#include "plugins/host_protocol.h"
#include "plugins/pumped_wait.h"
#include "plugins/susie_result.h"

#include <windows.h>

#include <algorithm>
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

HostRequest RequestFor(HostRequestKind kind, const char* path)
{
    HostRequest request;
    request.kind = kind;
    if (path != nullptr)
        CopyAtMost(request.path, path, sizeof request.path - 1);
    return request;
}

}  // namespace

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

void PluginManager::Load(const char* pattern, DWORD scan_wait_ms, HostWait wait)
{
    plugin_count = 0;
    filter = PluginFileFilter;
    filter_context = this;
    block_capacity = kPluginBlockCapacity;
    const KernelHandle thread(StartScan(kScanDepth, pattern));
    // A scan that outlasts the wait is stopped, and its real end awaited,
    // before the list is read: the worker then can neither change the
    // entries read below nor outlive the manager.
    if (thread && !WaitForScan(thread.Get(), scan_wait_ms, wait))
        StopScan(thread.Get());
    const int tried = count < kMaxPlugins ? count : kMaxPlugins;
    for (int i = 0; i < tried; ++i)
        LoadPlugin(PathAt(i), wait);
}

// A key that ends the saver while a plug-in's DllMain or GetPluginInfo
// hangs in the host ends the wait, and the worker's call with it: the saver
// was seen to take 5 s more to end, the probe's whole bound.
int PluginManager::WaitForScan(HANDLE thread, DWORD bound_ms, HostWait wait)
{
    if (wait == HostWait::Block)
        return WaitForSingleObject(thread, bound_ms) == WAIT_OBJECT_0 ? 1 : 0;
    DWORD which = 0;
    const Pumped pumped = PumpUntilSignalled(&thread, 1, bound_ms, nullptr, &which);
    if (pumped == Pumped::Quit)
        host_.Abandon();
    return pumped == Pumped::Signalled ? 1 : 0;
}

HostCallResult PluginManager::Ask(HostRequest& request, HostReply& reply, DWORD bound_ms, HostWait wait, HWND owner)
{
    const HostCallResult result = host_.Call(request, reply, bound_ms, wait, owner);
    if (result == HostCallResult::Fault || result == HostCallResult::Abandoned)
        host_loaded_ = false;
    return result;
}

int PluginManager::ProbePlugin(const char* path)
{
    if (!EnsureHost(HostWait::Block))
        return -1;
    HostRequest request = RequestFor(HostRequestKind::Probe, path);
    HostReply reply;
    if (Ask(request, reply, bounds.load_ms, HostWait::Block) != HostCallResult::Replied)
        return -1;
    return reply.result == HostNotImagePlugin ? -1 : 1;
}

HostCallResult PluginManager::LoadIntoHost(PluginEntry* plugin, HostWait wait)
{
    HostRequest request = RequestFor(HostRequestKind::Load, plugin->path);
    HostReply reply;
    const HostCallResult result = Ask(request, reply, bounds.load_ms, wait);
    if (result != HostCallResult::Replied)
        return result;
    // A fresh host loads a plug-in of the chain again: only its slot
    // changes (IsSupported may be reading the entry on another thread), and
    // one that no longer loads is left out.
    if (plugin->extensions != nullptr) {
        if (reply.result == 1)
            plugin->slot = reply.slot;
        else
            plugin->excluded = true;
        return result;
    }
    plugin->loaded = reply.result;
    plugin->slot = reply.slot;
    if (plugin->loaded == 1) {
        plugin->has_get_plugin_info = (reply.exports & HostHasGetPluginInfo) != 0;
        plugin->has_is_supported = (reply.exports & HostHasIsSupported) != 0;
        plugin->has_get_picture_info = (reply.exports & HostHasGetPictureInfo) != 0;
        plugin->has_get_picture = (reply.exports & HostHasGetPicture) != 0;
        plugin->has_configuration_dlg = (reply.exports & HostHasConfigurationDlg) != 0;
        CopyAtMost(plugin->description, reply.description, sizeof plugin->description - 1);
        BuildExtensionList(plugin, reply.extensions);
    }
    return result;
}

int PluginManager::EnsureHost(HostWait wait)
{
    if (host_.Running() && host_loaded_)
        return 1;
    // Each pass that ends in a fault leaves one more plug-in out, so the
    // passes end.
    for (;;) {
        host_loaded_ = false;
        if (host_.Abandoned() || !host_.Start(wait))
            return 0;
        bool faulted = false;
        for (PluginEntry* plugin = plugin_head.next; plugin != nullptr && plugin->loaded != 0 && !faulted;
             plugin = plugin->next) {
            if (plugin->excluded)
                continue;
            const HostCallResult result = LoadIntoHost(plugin, wait);
            if (result == HostCallResult::Abandoned || result == HostCallResult::Busy)
                return 0;
            faulted = result == HostCallResult::Fault;
            if (faulted)
                plugin->excluded = true;
        }
        if (!faulted) {
            host_loaded_ = true;
            return 1;
        }
    }
}

void PluginManager::LoadPlugin(const char* path, HostWait wait)
{
    PluginEntry* const plugin = new (std::nothrow) PluginEntry();
    if (plugin == nullptr)
        return;
    CopyAtMost(plugin->name, FileNameOf(path), sizeof plugin->name - 1);
    CopyAtMost(plugin->path, path, sizeof plugin->path - 1);
    // A plug-in that brings the host down at load is left out; the next
    // call starts a fresh host with the plug-ins loaded so far.
    if (!EnsureHost(wait) || LoadIntoHost(plugin, wait) != HostCallResult::Replied ||
        plugin->loaded != 1) {
        delete plugin;
        return;
    }
    plugin->prev = plugin_tail.prev;
    plugin->next = &plugin_tail;
    plugin_tail.prev->next = plugin;
    plugin_tail.prev = plugin;
    ++plugin_count;
}

int PluginManager::BuildExtensionList(PluginEntry* plugin, const char* raw_list)
{
    char list[kExtensionListSize] = {};
    // A file may have passed the scan only because it did not load then; if
    // it loads now without GetPluginInfo, it claims nothing.
    if (plugin->has_get_plugin_info && raw_list != nullptr)
        CopyAtMost(list, raw_list, sizeof list - 1);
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
        if (plugin->loaded != 0 && !plugin->excluded && MatchesExtension(path, plugin) == 1)
            return 1;
    }
    return -1;
}

bool PluginManager::IsFaultedFile(const char* path) const
{
    return std::find(faulted_files_.begin(), faulted_files_.end(), path) != faulted_files_.end();
}

void PluginManager::RecordFault(PluginEntry* plugin, const char* path)
{
    faulted_files_.emplace_back(path);
    ++plugin->faults;
    if (++run_faults_ < kFaultLimit)
        return;
    for (PluginEntry* entry = plugin_head.next; entry != nullptr && entry->loaded != 0; entry = entry->next) {
        if (entry->faults > 0)
            entry->excluded = true;
    }
}

int PluginManager::Decode(const char* path, DecodedPicture& picture)
{
    if (Abandoned() || host_.Busy() || IsFaultedFile(path))
        return 0;
    for (PluginEntry* plugin = plugin_head.next; plugin != nullptr && plugin->loaded != 0; plugin = plugin->next) {
        if (plugin->excluded || !plugin->has_get_picture || MatchesExtension(path, plugin) == 0)
            continue;
        const int decoded = DecodeWith(plugin, path, picture);
        if (decoded != 0)
            return decoded > 0 ? 1 : 0;
    }
    return 0;
}

// 1: decoded; 0: not by this plug-in; -1: nothing more is to be asked for
// this file.
int PluginManager::DecodeWith(PluginEntry* plugin, const char* path, DecodedPicture& picture)
{
    for (const LONG_PTR offset : kPictureOffsets) {
        if (!EnsureHost(HostWait::Pump) || plugin->excluded)
            return -1;
        DWORD bound_ms = bounds.picture_ms;
        HostReply reply;
        if (plugin->has_get_picture_info) {
            HostRequest request = RequestFor(HostRequestKind::PictureInfo, path);
            request.slot = plugin->slot;
            request.offset = offset;
            const HostCallResult result = Ask(request, reply, bounds.picture_info_ms, HostWait::Pump);
            if (result == HostCallResult::Fault)
                RecordFault(plugin, path);
            if (result != HostCallResult::Replied)
                return -1;
            if (reply.result == SusieSuccess)
                bound_ms = PictureBoundMs(bounds.picture_ms, reply.width, reply.height);
        }
        HostRequest request = RequestFor(HostRequestKind::Picture, path);
        request.slot = plugin->slot;
        request.offset = offset;
        request.released = lease_.use_count() == 1 ? 1 : 0;
        const HostCallResult result = Ask(request, reply, bound_ms, HostWait::Pump);
        if (result == HostCallResult::Fault)
            RecordFault(plugin, path);
        if (result != HostCallResult::Replied)
            return -1;
        if (reply.result != SusieSuccess)
            continue;
        DecodedPicture decoded;
        if (!decoded.Adopt(host_.TakeHandle(reply.section), reply.info_size, reply.bits_size)) {
            // A section that is not there or not as large as told is
            // nonsense from the host, as a crash is.
            host_.End();
            host_loaded_ = false;
            RecordFault(plugin, path);
            return -1;
        }
        decoded.HoldLease(lease_);
        picture = std::move(decoded);
        return 1;
    }
    return 0;
}

int PluginManager::Abandoned() const
{
    return host_.Abandoned() ? 1 : 0;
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

int PluginManager::CallConfigurationDlg(HWND parent, int function, PluginEntry* plugin)
{
    if (plugin == nullptr || !plugin->has_configuration_dlg || plugin->excluded || host_.Busy() ||
        !EnsureHost(HostWait::Pump))
        return SusieNotProvided;
    HostRequest request = RequestFor(HostRequestKind::Dialog, nullptr);
    request.slot = plugin->slot;
    request.function = function;
    request.parent = reinterpret_cast<UINT_PTR>(parent);
    HostReply reply;
    const HostCallResult result = Ask(request, reply, kNoBound, HostWait::Pump, parent);
    // A plug-in's modal dialog disables its owner; one that died left it so.
    if (parent != nullptr && IsWindow(parent))
        EnableWindow(parent, TRUE);
    return result == HostCallResult::Replied ? reply.result : SusieNotProvided;
}

void PluginManager::Unload()
{
    host_.End();
    host_loaded_ = false;
    PluginEntry* plugin = &plugin_head;
    while (plugin != nullptr) {
        PluginEntry* const next = plugin->next;
        if (plugin->loaded == 1)
            delete plugin;  // with it goes its extension list
        plugin = next;
    }
    // Linking the markers again leaves no pointer to a freed entry, so a
    // second Unload (the destructor's, after an owner's own) frees nothing
    // twice.
    plugin_head.next = &plugin_tail;
    plugin_tail.prev = &plugin_head;
    plugin_count = 0;
}
