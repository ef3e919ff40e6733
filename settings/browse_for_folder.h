#ifndef MOSSFERN_SETTINGS_BROWSE_FOR_FOLDER_H
#define MOSSFERN_SETTINGS_BROWSE_FOR_FOLDER_H

// The shell's folder picker, opened at a given folder.

#include <windows.h>

// Lets the user pick a file-system folder, starting at `start_folder`.
// Returns the chosen path (at most 259 characters) in a buffer that the next
// call reuses, so the caller copies it at once; none when the user cancelled
// or the choice has no file-system path.
const char* BrowseForFolder(HWND owner, const char* title, const char* start_folder);

// The picker's callback: once the picker is up, selects the folder whose
// path came as `data`. Returns 0 for every message.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM lparam, LPARAM data);

#endif
