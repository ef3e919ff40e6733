#ifndef MOSSFERN_FILES_ANSI_ITEM_NAME_H
#define MOSSFERN_FILES_ANSI_ITEM_NAME_H

#include <windows.h>

// A name of up to MAX_PATH UTF-16 units takes at most two bytes each.
constexpr int kAnsiNameSize = 2 * MAX_PATH;

// 1 for the "." and ".." entries of a folder search.
int IsDotName(const wchar_t* name);

// The found item's name as the ANSI calls take it, or nullptr: the long name
// where all of its characters have an ANSI form, else its short 8.3 name.
// The A search calls would hand over a Korean name in code page 932 as
// "??.png", which opens nothing; the short name opens the same item.
const char* AnsiItemName(const WIN32_FIND_DATAW& item, char (&name)[kAnsiNameSize]);

// Called right after every folder search of the scans starts. None in the
// saver; a test sets it to make each listing as slow as a distant share's.
extern void (*volatile folder_listing_hook)();

#endif
