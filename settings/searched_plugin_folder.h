#ifndef MOSSFERN_SETTINGS_SEARCHED_PLUGIN_FOLDER_H
#define MOSSFERN_SETTINGS_SEARCHED_PLUGIN_FOLDER_H

#include <windows.h>

// The folder the saver and the settings dialog load plug-ins from, for the
// settings' plug-in folder `named`: it while it names a folder that exists,
// else `module`'s own folder (ModuleFolder's static buffer, which the
// caller copies or uses at once). Window thread only.
const char* SearchedPluginFolder(const char* named, HMODULE module);

#endif
