#ifndef MOSSFERN_SETTINGS_BROWSE_FOR_FOLDER_H
#define MOSSFERN_SETTINGS_BROWSE_FOR_FOLDER_H

// The shell's folder picker, opened at a given folder.

#include <windows.h>
#include <shlobj.h>

// Lets the user pick a file-system folder, starting at `start_folder`.
// Returns the chosen path (at most 259 characters, its short form where the
// long one does not fit the ANSI code page) in a buffer that the next
// call reuses, so the caller copies it at once; none when the user cancelled
// or the choice has no file-system path.
const char* BrowseForFolder(HWND owner, const char* title, const char* start_folder);

// The path of the folder `item` as the ANSI calls take it, in `path`
// (`path_size` bytes): its long form where every character has an ANSI form,
// else its short 8.3 form (the A call would hand over "??" for a Korean
// folder in code page 932, which names no folder). 1, or 0 when neither fits.
int AnsiFolderPath(LPCITEMIDLIST item, char* path, int path_size);

// The picker's callback: once the picker is up, selects the folder whose
// path came as `data`. Returns 0 for every message.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM lparam, LPARAM data);

#endif
