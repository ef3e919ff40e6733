#include "settings/module_folder.h"

#include "common/ansi_lead_bytes.h"
#include "common/character_search.h"

char* ModuleFolder(HMODULE module)
{
    // As large as the settings' fields: a smaller buffer would cut a long
    // path and name some other folder.
    static char folder[1024];
    if (GetModuleFileNameA(module, folder, sizeof folder) == 0)
        folder[0] = '\0';
    folder[sizeof folder - 1] = '\0';  // older systems leave a cut path unterminated
    // Everything up to the last backslash character stays: a saver named
    // 写真表示.scr holds a 0x5C byte inside 表 that is no backslash.
    const char* const slash = FindLastCharacter(folder, '\\', AnsiLeadBytes());
    folder[slash != nullptr ? slash - folder + 1 : 0] = '\0';
    return folder;
}
