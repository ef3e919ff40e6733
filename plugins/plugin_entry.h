#ifndef MOSSFERN_PLUGINS_PLUGIN_ENTRY_H
#define MOSSFERN_PLUGINS_PLUGIN_ENTRY_H

#include <atomic>
#include <cstdint>
#include <memory>

// One loaded plug-in, a link of the manager's chain. The chain's two end
// markers are entries too, with `loaded` 0; walks stop at them. The plug-in
// itself lives in the decoding host; the entry holds what its load told.
struct PluginEntry {
    char name[260];  // the file name, the part of the path after its last backslash
    char path[1024];  // the whole path, as the host loads it again after a fault
    int loaded;
    // The exports the host found.
    bool has_get_plugin_info;
    bool has_is_supported;  // kept, never called
    bool has_get_picture_info;
    bool has_get_picture;
    bool has_configuration_dlg;
    char description[1024];  // info text 1
    std::unique_ptr<char[]> extensions;  // such as "*.jpg*.jpeg"
    std::int32_t slot;  // the plug-in's place in the running host
    // The run's faults inside this plug-in, and whether the show goes on
    // without it (IsSupported, on the picture scan's thread, reads it).
    int faults;
    std::atomic<bool> excluded;
    PluginEntry* next;
    PluginEntry* prev;
};

#endif
