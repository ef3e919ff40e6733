#ifndef MOSSFERN_PLUGINS_PLUGIN_MANAGER_H
#define MOSSFERN_PLUGINS_PLUGIN_MANAGER_H

#include "common/local_block.h"
#include "files/file_list.h"
#include "plugins/plugin_entry.h"

#include <windows.h>

// The Susie image-import plug-ins of one plug-in folder. The manager is the
// folder's file list: a scan with PluginFileFilter keeps the ".spi" files
// that are image-import plug-ins, and Load then loads up to 64 of them, in
// scan order, into a chain between two end markers. After Load the chain
// only changes at destruction, so IsSupported may run on another thread
// while Decode runs on the owner's.
class PluginManager : public FileList {
public:
    PluginManager();
    ~PluginManager();
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    // How long Load waits for the plug-in scan.
    static constexpr DWORD kScanWaitMs = 30000;

    // Scans `pattern` ("folder\*") and three levels of subfolders, waits up
    // to `scan_wait_ms` for the scan (a scan still running then is stopped),
    // then loads the first 64 files it kept. Called once, before anything
    // else. Only tests wait less than the saver's 30 s.
    void Load(const char* pattern, DWORD scan_wait_ms = kScanWaitMs);

    // 1 when a loaded plug-in claims the path's extension, else -1.
    int IsSupported(const char* path) const;
    // 1 when the plug-in's extension list matches the path, else 0.
    int MatchesExtension(const char* path, const PluginEntry* plugin) const;

    // Asks the plug-ins that claim the path, in chain order, each at the
    // offsets 0, 128, 256, 384 and 512, for a DIB. The first success wins:
    // 1, with `info` holding the BITMAPINFO block and `bits` the pixel
    // block, both locked, to be unlocked and freed when the caller lets them
    // go. 0 when nothing decoded; both are then left as they were.
    int Decode(const char* path, LocalBlock& info, LocalBlock& bits) const;

    // The index-th loaded plug-in in chain order; none outside
    // 0 .. plugin_count - 1.
    PluginEntry* PluginAt(int index) const;

    // What the plug-in's ConfigurationDlg(parent, function) returns; -1 for
    // none or a plug-in without that export.
    int CallConfigurationDlg(HWND parent, int function, PluginEntry* plugin) const;

    // Releases every plug-in; the chain is empty afterwards.
    void Unload();

    // Fills the plug-in's `extensions` from its info texts 2, 4, 6, ...
    // Returns 1.
    int BuildExtensionList(PluginEntry* plugin);

    int plugin_count = 0;
    PluginEntry plugin_head = {};
    PluginEntry plugin_tail = {};

private:
    void LoadPlugin(const char* path);
};

// The plug-in scan's filter: keeps a ".spi" file that is an image-import
// plug-in, or that cannot be loaded at all (Load then skips it). Runs on the
// scan worker; the context is not used.
int PluginFileFilter(const char* path, void* context);

// The progress callback handed to GetPicture: always "go on".
int WINAPI DecodeProgress(int done, int total, LONG_PTR data);

#endif
