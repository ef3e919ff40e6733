#include "settings/module_folder.h"

#include <cstring>

char* ModuleFolder(HMODULE module)
{
    // As large as the settings' fields: a smaller buffer would cut a long
    // path and name some other folder.
    static char folder[1024];
    if (GetModuleFileNameA(module, folder, sizeof folder) == 0)
        folder[0] = '\0';
    folder[sizeof folder - 1] = '\0';  // older systems leave a cut path unterminated
    char* end = folder + std::strlen(folder);
    while (end > folder && end[-1] != '\\')
        *--end = '\0';
    return folder;
}
