#ifndef MOSSFERN_PLUGINS_EXTENSION_LIST_H
#define MOSSFERN_PLUGINS_EXTENSION_LIST_H

// The text work behind a plug-in's extension list. A plug-in names the files
// it reads in pieces such as "*.jpg;*.jpeg" (its info texts 2, 4, 6, ...);
// the pieces are run together into one list, the separators in front of the
// asterisks are taken out ("*.jpg*.jpeg*.jpe"), and a path matches when its
// extension begins with one of the list's ".xxx" segments.
//
// The separator search reads the list as ANSI text whose lead bytes `lead`
// gives: the second byte of a Shift-JIS character can be '\\', '@' or '['
// (ソ, ー), which is no separator. The '.' and '*' searches need no table:
// neither byte is ever the second byte of a character.

#include "common/lead_byte_table.h"

// Size of the buffer the pieces are gathered in, NUL included.
constexpr int kExtensionListSize = 4000;

// Appends `piece` to the NUL-terminated `list`, a buffer of
// kExtensionListSize bytes. A piece that does not fit whole is left out, so
// the list never holds half a pattern (a cut ".jp" would claim every ".jp*"
// file). Returns 1 when the piece was appended, 0 when it did not fit.
int AppendExtensionPiece(char* list, const char* piece);

// Takes out the separator in front of every asterisk but the first, by
// replacing that character with nothing from its position to the end of the
// list (so every later occurrence of the same character goes too).
// Separators are the single-byte characters 0x00-0x2F, 0x3A-0x40 and
// 0x5B-0x60: ASCII punctuation, space and control characters; digits,
// letters, bytes from 0x7B up and the bytes of double-byte characters stay.
// After a removal the character that followed the asterisk is not looked at.
void RemoveSeparators(char* list, const LeadByteTable& lead);

// Replaces every non-overlapping occurrence of `pattern` as whole characters
// of `text` (CharacterSearch's FindTerm), from its start to its NUL, with
// `replacement` (nullptr counts as ""). The buffer must have room when the
// replacement is longer than the pattern. Returns 1 when something was
// replaced, 0 otherwise (also for a null text or an empty or null pattern).
int ReplaceAll(char* text, const char* pattern, const char* replacement, const LeadByteTable& lead);

// 1 when the extension of `path` begins, ignoring ASCII case, with one of
// the ".xxx" segments of `extensions` (a segment runs from a "." to the next
// "*" or the end), else 0. The extension is the text from the last "." after
// the path's first character (it may lie in a folder name); a path without
// one is its own extension. A null or dot-less list matches nothing.
int MatchesExtensionList(const char* path, const char* extensions);

#endif
