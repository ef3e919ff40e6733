#ifndef MOSSFERN_COMMON_EXACT_ANSI_H
#define MOSSFERN_COMMON_EXACT_ANSI_H

#include <windows.h>

// Converts the NUL-terminated `text` into the ANSI code page, but only when
// every character has an ANSI form of its own: no default character ('?'
// for a Korean name in code page 932) and no best-fit look-alike (which
// would turn a fullwidth ＼ into a real backslash). 1 with the terminated
// text in `ansi` (`ansi_size` bytes); 0 when it does not fit exactly.
int ToExactAnsi(const wchar_t* text, char* ansi, int ansi_size);

// The same into any code page: what ToExactAnsi does with the system's.
int ToExactCodePage(UINT code_page, const wchar_t* text, char* out, int out_size);

#endif
