#ifndef MOSSFERN_PLUGINS_PLUGIN_MANAGER_H
#define MOSSFERN_PLUGINS_PLUGIN_MANAGER_H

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

    // Scans `pattern` ("folder\*") and three levels of subfolders, waits up
    // to 30 s for the scan, then loads the first 64 files it kept. Called
    // once, before anything else.
    void Load(const char* pattern);

    // 1 when a loaded plug-in claims the path's extension, else -1.
    int IsSupported(const char* path) const;
    // 1 when the plug-in's extension list matches the path, else 0.
    int MatchesExtension(const char* path, const PluginEntry* plugin) const;

    // Asks the plug-ins that claim the path, in chain order, each at the
    // offsets 0, 128, 256, 384 and 512, for a DIB. The first success wins:
    // the result is the locked pixel block, `*info` the locked info block,
    // and the two sizes the blocks' LocalSize. The caller unlocks and frees
    // both (LocalHandle finds the handles). Nullptr when nothing decoded;
    // the outputs are then left as they were.
    void* Decode(const char* path, BITMAPINFO** info, DWORD* bits_size, DWORD* info_size) const;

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
