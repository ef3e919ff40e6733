#ifndef MOSSFERN_HOST_DLL_SEARCH_H
#define MOSSFERN_HOST_DLL_SEARCH_H

#include <windows.h>

// Where the saver's DLLs come from. A screen saver is often started from the
// folder it was downloaded to, so a DLL found there or in the current folder
// by a bare name would run inside the saver. System DLLs come from the system
// folder only; plug-ins come from the path the plug-in scan found.

// Takes the current folder out of the DLL search and, where the platform
// offers it, limits every search by a bare name (the system libraries' own
// loads included) to the system folder. Called first thing at start.
void RestrictDllSearch();

// The export `name` of the system DLL `file_name` ("winmm.dll"), which is
// loaded from the system folder by its full path and stays loaded for the
// process's life; nullptr when either is missing.
FARPROC FindSystemExport(const char* file_name, const char* name);

// Loads the plug-in DLL at `path` by its full path; the DLLs it needs are
// looked for in its own folder and then in the system folder.
HMODULE LoadPluginLibrary(const char* path);

#endif
