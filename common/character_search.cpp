/*
 * Walks ANSI text one character at a time, so that the second byte of a character is not taken for
 * a separator or the start of a term. The walks step through NextCharacter and depend on starting
 * at a character boundary.
 */
#include "common/character_search.h"

#include <cstring>

const char* NextCharacter(const char* p, const char* last, const LeadByteTable& lead)
{
    // Stepping two bytes over a lead byte that stands right before the NUL would carry the walk
    // past the terminator.
    return lead.IsLeadByte(*p) && p < last && p[1] != '\0' ? p + 2 : p + 1;
}

const char* FindCharacter(const char* p, char ch, const char* last, const LeadByteTable& lead)
{
    for (; p <= last; p = NextCharacter(p, last, lead)) {
        if (*p == ch)
            return p;
    }
    return nullptr;
}

int CountCharacter(const char* p, char ch, const char* last, const LeadByteTable& lead)
{
    int count = 0;
    for (; p <= last; p = NextCharacter(p, last, lead)) {
        if (*p == ch)
            ++count;
    }
    return count;
}

const char* FindLastCharacter(const char* text, char ch, const LeadByteTable& lead)
{
    const char* const last = text + std::strlen(text);
    const char* found = nullptr;
    for (const char* p = text; p < last; p = NextCharacter(p, last, lead)) {
        if (*p == ch)
            found = p;
    }
    return found;
}

const char* FindTerm(const char* text, const char* term, const LeadByteTable& lead)
{
    const size_t length = std::strlen(term);
    if (length == 0)
        return text;
    const char* const last = text + std::strlen(text);
    for (const char* p = text; p < last; p = NextCharacter(p, last, lead)) {
        if (*p != *term || std::strncmp(p, term, length) != 0)
            continue;
        // The bytes match; they count only when the term's end is also where
        // one of the text's characters ends.
        const char* const term_end = p + length;
        // If the term ends in what is a lead byte in the text, q steps to term_end + 1, so this
        // match is refused and the search goes on.
        const char* q = p;
        while (q < term_end)
            q = NextCharacter(q, last, lead);
        if (q == term_end)
            return p;
    }
    return nullptr;
}
