/*
 * Picks the plug-in folder by the disk's present state.
 */
#include "settings/searched_plugin_folder.h"

#include "settings/folder_exists.h"
#include "settings/module_folder.h"
#include "settings/plugin_folder.h"

const char* SearchedPluginFolder(const char* named, HMODULE module)
{
    // Even when `named` wins, this overwrites ModuleFolder's buffer.
    return PluginFolderToSearch(named, FolderExists(named), ModuleFolder(module));
}
