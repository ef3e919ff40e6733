#ifndef MOSSFERN_SETTINGS_MODULE_FOLDER_H
#define MOSSFERN_SETTINGS_MODULE_FOLDER_H

#include <windows.h>

// The folder of the module's file with its trailing backslash ("" for a path
// without one). The text lives in one static buffer that every call
// overwrites, so callers copy it at once; window thread only.
char* ModuleFolder(HMODULE module);

#endif
