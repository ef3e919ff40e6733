#ifndef MOSSFERN_SLIDESHOW_KEYWORD_EXPRESSION_H
#define MOSSFERN_SLIDESHOW_KEYWORD_EXPRESSION_H

#include "common/lead_byte_table.h"

// The OK and NG word expressions: alternatives separated by '|', each
// alternative terms joined by '&', each term a plain, case-sensitive
// substring (spaces included, no escaping, no trimming). An empty term occurs
// in every text, so an empty alternative matches everything.
//
// Expressions and texts are ANSI text whose lead bytes `lead` gives: a '|'
// or '&' separates only where a character starts (the second byte of a
// Shift-JIS ポ is 0x7C), and a term occurs only as whole characters of the
// text (CharacterSearch's FindTerm).
//
// Both run once per scanned file on the scan worker, so they allocate
// nothing: every piece is copied into a 1024-byte buffer on the stack.
// Expressions come from 1024-byte settings fields, so a piece never holds
// more than 1023 bytes; a longer one would be matched on its first 1023.

// 1 when some alternative of `expression` matches `text`, else 0.
int MatchExpression(const char* text, const char* expression, const LeadByteTable& lead);

// 1 when every '&'-separated term of `alternative` occurs in `text`, else 0.
int MatchAllTerms(const char* text, const char* alternative, const LeadByteTable& lead);

#endif
