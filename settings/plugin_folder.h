#ifndef MOSSFERN_SETTINGS_PLUGIN_FOLDER_H
#define MOSSFERN_SETTINGS_PLUGIN_FOLDER_H

// Which folder the plug-ins come from, and what the settings file keeps of
// it. An empty Plugin element means the program's own folder, wherever the
// program is installed, so a file that names no folder keeps working after
// the program moves (an uninstall and an install for one user, say).

// The folder searched for plug-ins: `named` (the settings' plug-in folder)
// when it is set and names a folder that exists (`named_exists`), else
// `module_folder`. A named folder that exists but holds no plug-in is the
// user's choice and stays.
const char* PluginFolderToSearch(const char* named, bool named_exists, const char* module_folder);

// What the settings dialog keeps of the plug-in folder its edit `shown`
// holds when OK is pressed, into `field` (`field_size` bytes): "" while the
// edit still shows the default, `module_folder` byte for byte as the dialog
// filled it in, else the text as the user made it.
void PluginFolderToWrite(const char* shown, const char* module_folder, char* field, int field_size);

#endif
