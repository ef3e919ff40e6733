#ifndef MOSSFERN_SLIDESHOW_PATH_KEYWORDS_H
#define MOSSFERN_SLIDESHOW_PATH_KEYWORDS_H

#include "common/lead_byte_table.h"

// The keyword half of the picture filter, on plain strings so that it needs
// no saver: the part of `path` below `picture_folder` (the folder's own name
// is never tested) must match `ok_words` and must not match `ng_words`; an
// empty expression is not evaluated (empty OK words pass everything, empty
// NG words reject nothing). Returns 1 to accept and -1 to reject.
//
// The scanner builds every path as the folder's text followed by the rest,
// so the relative part begins with a backslash, also when the folder itself
// ends in one. A path shorter than the folder's text (which the scanner's
// 1023-byte cut can produce) is tested as an empty relative path rather than
// read beyond its end. `lead` gives the lead bytes of the ANSI code page
// that the path and the expressions are in.
int TestPathKeywords(const char* path, const char* picture_folder, const char* ok_words, const char* ng_words,
                     const LeadByteTable& lead);

#endif
