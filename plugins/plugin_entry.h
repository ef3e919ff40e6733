#ifndef MOSSFERN_PLUGINS_PLUGIN_ENTRY_H
#define MOSSFERN_PLUGINS_PLUGIN_ENTRY_H

#include "common/win32_handles.h"
#include "plugins/susie_exports.h"

#include <windows.h>

#include <memory>

// One loaded plug-in, a link of the manager's chain. The chain's two end
// markers are entries too, with `loaded` 0; walks stop at them.
struct PluginEntry {
    char name[260];  // the file name, the part of the path after its last backslash
    int loaded;
    GetPluginInfoProc GetPluginInfo;
    IsSupportedProc IsSupported;  // kept, never called
    GetPictureInfoProc GetPictureInfo;  // kept, never called
    GetPictureProc GetPicture;
    ConfigurationDlgProc ConfigurationDlg;  // optional: none when not exported
    ModuleHandle module;  // freed with the entry
    std::unique_ptr<char[]> extensions;  // such as "*.jpg*.jpeg"
    PluginEntry* next;
    PluginEntry* prev;
};

#endif
