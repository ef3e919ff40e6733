#include "settings/plugin_folder.h"

#include <cstring>

#include "common/byte_string.h"

const char* PluginFolderToSearch(const char* named, bool named_exists, const char* module_folder)
{
    return named[0] != '\0' && named_exists ? named : module_folder;
}

// Only the exact text counts as the default: a folder picked with the picker
// comes without the trailing backslash, and that is a choice the user made.
void PluginFolderToWrite(const char* shown, const char* module_folder, char* field, int field_size)
{
    if (field_size <= 0)
        return;
    CopyAtMost(field, std::strcmp(shown, module_folder) == 0 ? "" : shown, field_size - 1);
}
