/*
 * Picks the name by which a found item can be opened through ANSI calls.
 */
#include "files/ansi_item_name.h"

#include <cwchar>

#include "common/exact_ansi.h"

void (*volatile folder_listing_hook)() = nullptr;

int IsDotName(const wchar_t* name)
{
    return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

const char* AnsiItemName(const WIN32_FIND_DATAW& item, char (&name)[kAnsiNameSize])
{
    if (ToExactAnsi(item.cFileName, name, kAnsiNameSize))
        return name;
    // An empty short name would convert successfully and yield an empty result, so it is ruled out
    // first.
    if (item.cAlternateFileName[0] != L'\0' && ToExactAnsi(item.cAlternateFileName, name, kAnsiNameSize))
        return name;
    return nullptr;
}
