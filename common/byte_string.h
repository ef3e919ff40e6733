#ifndef MOSSFERN_COMMON_BYTE_STRING_H
#define MOSSFERN_COMMON_BYTE_STRING_H

// Byte-string helpers. Text in Mossfern is NUL-terminated bytes in the ANSI
// code page; all of these work byte by byte, with no regard to double-byte
// characters, and compare exactly.

// The first position p in [begin, end - length] whose `length` bytes equal
// `pattern`, or nullptr. Nothing at or beyond `end` is read.
const char* FindBytes(const char* begin, const char* pattern, int length, const char* end);
char* FindBytes(char* begin, const char* pattern, int length, const char* end);

// Copies `source` up to its NUL or `n` bytes, whichever comes first, and
// terminates the copy; `destination` needs n + 1 bytes. Returns the position
// of the written NUL.
char* CopyAtMost(char* destination, const char* source, int n);

// The first position in the inclusive range [p, last] that holds `ch`, or
// nullptr. Callers pass the position of the string's NUL as `last`.
const char* FindChar(const char* p, char ch, const char* last);

// How many positions of the inclusive range [p, last] hold `ch`; 0 when
// `last` lies before `p`.
int CountChar(const char* p, char ch, const char* last);

#endif
