#include "slideshow/keyword_expression.h"

#include <cstring>

#include "common/byte_string.h"

namespace {

constexpr int kPieceSize = 1024;

// Copies [begin, end) into `piece`, NUL-terminated, at most kPieceSize - 1 bytes.
void CopyPiece(char (&piece)[kPieceSize], const char* begin, const char* end)
{
    const long length = end - begin;
    CopyAtMost(piece, begin, length < kPieceSize - 1 ? static_cast<int>(length) : kPieceSize - 1);
}

// The end of the piece that starts at `begin`: the next `separator`, or the
// string's NUL at `last`.
const char* PieceEnd(const char* begin, char separator, const char* last)
{
    const char* found = FindChar(begin, separator, last);
    return found != nullptr ? found : last;
}

}  // namespace

int MatchAllTerms(const char* text, const char* alternative)
{
    const char* const last = alternative + std::strlen(alternative);
    const int terms = CountChar(alternative, '&', last) + 1;
    int found = 0;
    const char* start = alternative;
    for (int i = 0; i < terms; ++i) {
        const char* const end = PieceEnd(start, '&', last);
        char term[kPieceSize];
        CopyPiece(term, start, end);
        if (std::strstr(text, term) != nullptr)
            ++found;
        start = end < last ? end + 1 : last;
    }
    return found == terms ? 1 : 0;
}

int MatchExpression(const char* text, const char* expression)
{
    const char* const last = expression + std::strlen(expression);
    const int alternatives = CountChar(expression, '|', last) + 1;
    const char* start = expression;
    for (int i = 0; i < alternatives; ++i) {
        const char* const end = PieceEnd(start, '|', last);
        char alternative[kPieceSize];
        CopyPiece(alternative, start, end);
        const int matched = std::strchr(alternative, '&') != nullptr
                                ? MatchAllTerms(text, alternative)
                                : (std::strstr(text, alternative) != nullptr ? 1 : 0);
        if (matched)
            return 1;
        start = end < last ? end + 1 : last;
    }
    return 0;
}
