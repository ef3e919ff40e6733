#include "plugins/extension_list.h"

#include "common/byte_string.h"
#include "common/character_search.h"

#include <cstring>

namespace {

int IsSeparator(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return byte <= 0x2F || (byte >= 0x3A && byte <= 0x40) || (byte >= 0x5B && byte <= 0x60);
}

unsigned char FoldAsciiCase(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Compares at most `length` bytes like the C library's case-insensitive
// comparison of single-byte characters: only A-Z fold, and a NUL ends the
// comparison. 0 when equal.
int CompareNoCase(const char* a, const char* b, int length)
{
    for (int i = 0; i < length; ++i) {
        const unsigned char x = FoldAsciiCase(a[i]);
        const unsigned char y = FoldAsciiCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == '\0')
            return 0;
    }
    return 0;
}

const char* ExtensionOf(const char* path)
{
    if (path[0] == '\0')
        return path;
    const char* const dot = std::strrchr(path + 1, '.');
    return dot != nullptr ? dot : path;
}

}  // namespace

int AppendExtensionPiece(char* list, const char* piece)
{
    const size_t used = std::strlen(list);
    const size_t length = std::strlen(piece);
    if (length > static_cast<size_t>(kExtensionListSize) - 1 - used)
        return 0;
    std::memcpy(list + used, piece, length + 1);
    return 1;
}

void RemoveSeparators(char* list, const LeadByteTable& lead)
{
    char* end = list + std::strlen(list);
    const char* const first = FindCharacter(list, '*', end, lead);
    if (first == nullptr)
        return;
    // `previous` is the character before `p`; both start characters.
    char* previous = list + (first - list);
    char* p = previous + 1;
    while (p < end) {
        if (*p != '*' || previous + 1 != p || !IsSeparator(*previous)) {
            previous = p;
            p = list + (NextCharacter(p, end, lead) - list);
            continue;
        }
        const char separator[2] = {*previous, '\0'};
        ReplaceAll(previous, separator, "", lead);
        end = list + std::strlen(list);
        // The asterisk now stands where the separator stood; the character
        // after it is passed over, as a search from the asterisk's former
        // place would pass it.
        previous += 1;
        if (previous >= end)
            return;
        p = list + (NextCharacter(previous, end, lead) - list);
    }
}

int ReplaceAll(char* text, const char* pattern, const char* replacement, const LeadByteTable& lead)
{
    if (text == nullptr || pattern == nullptr || pattern[0] == '\0')
        return 0;
    if (replacement == nullptr)
        replacement = "";
    const char* const match = FindTerm(text, pattern, lead);
    if (match == nullptr)
        return 0;
    char* const found = text + (match - text);
    char* const rest = found + std::strlen(pattern);
    // The later occurrences go first, so the move below shifts text that is
    // already final.
    ReplaceAll(rest, pattern, replacement, lead);
    const size_t replacement_length = std::strlen(replacement);
    std::memmove(found + replacement_length, rest, std::strlen(rest) + 1);
    std::memcpy(found, replacement, replacement_length);
    return 1;
}

int MatchesExtensionList(const char* path, const char* extensions)
{
    if (extensions == nullptr)
        return 0;
    const char* const extension = ExtensionOf(path);
    const char* const last = extensions + std::strlen(extensions);
    const int segments = CountChar(extensions, '.', last);
    const char* position = extensions;
    for (int i = 0; i < segments; ++i) {
        const char* const dot = FindChar(position, '.', last);
        if (dot == nullptr)
            return 0;
        const char* const star = FindChar(dot + 1, '*', last);
        const char* const segment_end = star != nullptr ? star : last;
        if (CompareNoCase(extension, dot, static_cast<int>(segment_end - dot)) == 0)
            return 1;
        if (star == nullptr)
            return 0;
        position = star;
    }
    return 0;
}
