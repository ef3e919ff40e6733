#ifndef MOSSFERN_COMMON_CHARACTER_SEARCH_H
#define MOSSFERN_COMMON_CHARACTER_SEARCH_H

#include "common/lead_byte_table.h"

// Separator and substring searches in ANSI text that respect its characters.
// In Shift-JIS the second byte of a character can equal '\' or '|' (表 ends
// in 0x5C, ポ in 0x7C), and the second byte of one character with the first
// byte of the next can spell a third; a byte-wise search finds all of those.
// These walk the text character by character from its start: a lead byte
// and the byte after it are one character, except that a lead byte with
// only the NUL (or the range's end) after it stands alone, as the system's
// own character walk treats it. Under a table without lead bytes each
// result equals the byte-wise one.

// The position right after the character that starts at `p`; `last` is the
// position of the string's NUL (or the last byte that may be read).
const char* NextCharacter(const char* p, const char* last, const LeadByteTable& lead);

// The first character in the inclusive range [p, last] that is the single
// byte `ch`, or nullptr; `p` is the start of a character and `last` the
// position of the string's NUL.
const char* FindCharacter(const char* p, char ch, const char* last, const LeadByteTable& lead);

// How many characters of [p, last] are the single byte `ch`; 0 when `last`
// lies before `p`.
int CountCharacter(const char* p, char ch, const char* last, const LeadByteTable& lead);

// The last character of the NUL-terminated `text` that is the single byte
// `ch`, or nullptr.
const char* FindLastCharacter(const char* text, char ch, const LeadByteTable& lead);

// The first position of `text` at which `term` occurs as whole characters:
// the term's first byte starts a character of the text and its last byte
// ends one. An empty term occurs at the start of every text. Nullptr when
// it does not occur.
const char* FindTerm(const char* text, const char* term, const LeadByteTable& lead);

#endif
