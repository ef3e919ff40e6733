/*
 * Evaluates a two-level expression, '|' over '&', against a text. MatchExpression cuts out one
 * alternative at a time and stops at the first match; an alternative that holds '&' goes on to
 * MatchAllTerms, which cuts it into terms in the same way. Counting and cutting use the same
 * lead-byte table, so they agree on where a separator stands.
 */
#include "slideshow/keyword_expression.h"

#include <cstring>

#include "common/byte_string.h"
#include "common/character_search.h"

namespace {

constexpr int kPieceSize = 1024;

// Copies [begin, end) into `piece`, NUL-terminated, at most kPieceSize - 1 bytes.
void CopyPiece(char (&piece)[kPieceSize], const char* begin, const char* end)
{
    const long length = end - begin;
    CopyAtMost(piece, begin, length < kPieceSize - 1 ? static_cast<int>(length) : kPieceSize - 1);
}

// The end of the piece that starts at `begin`: the next `separator`
// character, or the string's NUL at `last`.
const char* PieceEnd(const char* begin, char separator, const char* last, const LeadByteTable& lead)
{
    const char* found = FindCharacter(begin, separator, last, lead);
    return found != nullptr ? found : last;
}

}  // namespace

int MatchAllTerms(const char* text, const char* alternative, const LeadByteTable& lead)
{
    const char* const last = alternative + std::strlen(alternative);
    // There is one more term than separators: "cat&" has two, the second empty and so found in
    // every text.
    const int terms = CountCharacter(alternative, '&', last, lead) + 1;
    int found = 0;
    const char* start = alternative;
    for (int i = 0; i < terms; ++i) {
        const char* const end = PieceEnd(start, '&', last, lead);
        char term[kPieceSize];
        CopyPiece(term, start, end);
        if (FindTerm(text, term, lead) != nullptr)
            ++found;
        // Steps over the separator, but stays on the NUL after the final piece so that start never
        // passes the string's end.
        start = end < last ? end + 1 : last;
    }
    return found == terms ? 1 : 0;
}

int MatchExpression(const char* text, const char* expression, const LeadByteTable& lead)
{
    const char* const last = expression + std::strlen(expression);
    // An empty expression still counts as one empty alternative, which matches every text.
    const int alternatives = CountCharacter(expression, '|', last, lead) + 1;
    const char* start = expression;
    for (int i = 0; i < alternatives; ++i) {
        const char* const end = PieceEnd(start, '|', last, lead);
        char alternative[kPieceSize];
        CopyPiece(alternative, start, end);
        const char* const alternative_last = alternative + std::strlen(alternative);
        // For "cat|red&dog" the first pass searches for "cat" directly, and the second hands
        // "red&dog" to MatchAllTerms.
        const int matched = FindCharacter(alternative, '&', alternative_last, lead) != nullptr
                                ? MatchAllTerms(text, alternative, lead)
                                : (FindTerm(text, alternative, lead) != nullptr ? 1 : 0);
        if (matched)
            return 1;
        start = end < last ? end + 1 : last;
    }
    return 0;
}
