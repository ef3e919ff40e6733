// The extension-list work on the pieces a plug-in hands over (its info
// texts 2, 4, 6, ...), which come from outside and may be anything. The list
// lives in a block of exactly its 4000 bytes and the path in a block of
// exactly its own bytes, so a write past the list or a read past the path's
// NUL is an AddressSanitizer report. The separator removal runs under a
// single-byte and a Shift-JIS lead-byte table, each against a reference of
// this file's own that works on the list cut into characters; under the
// single-byte table it must also give what a plain byte-wise reading gives.
#include "plugins/extension_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/shift_jis_lead_bytes.h"

namespace {

// Input layout: NUL-separated texts; the first is the path to match, every
// later one a piece.
const std::uint8_t* NextText(const std::uint8_t* p, const std::uint8_t* end)
{
    while (p < end && *p != 0)
        ++p;
    return p;
}

char* CopyText(const std::uint8_t* begin, const std::uint8_t* end)
{
    const std::size_t length = static_cast<std::size_t>(end - begin);
    char* const copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, begin, length);
    copy[length] = '\0';
    return copy;
}

bool IsSeparatorByte(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return byte <= 0x2F || (byte >= 0x3A && byte <= 0x40) || (byte >= 0x5B && byte <= 0x60);
}

// Byte by byte: the separator before each later '*' goes, with every later
// copy of it, and the search goes on after the asterisk's former place.
std::string ByteWiseRemoval(std::string list)
{
    const std::size_t first = list.find('*');
    if (first == std::string::npos)
        return list;
    std::size_t search = first + 1;
    for (;;) {
        const std::size_t star = search < list.size() ? list.find('*', search) : std::string::npos;
        if (star == std::string::npos)
            return list;
        const char separator = list[star - 1];
        if (IsSeparatorByte(separator))
            list.erase(std::remove(list.begin() + static_cast<long>(star - 1), list.end(), separator), list.end());
        search = star + 1;
    }
}

// Character by character: only a single-byte character before a '*' can be
// a separator, and after a removal the character after the asterisk is
// passed over.
std::string CharacterRemoval(const std::string& text, const LeadByteTable& lead)
{
    std::vector<std::string> list;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = lead.IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
        list.push_back(text.substr(i, length));
        i += length;
    }
    const auto first = std::find(list.begin(), list.end(), std::string("*"));
    if (first != list.end()) {
        std::size_t previous = static_cast<std::size_t>(first - list.begin());
        std::size_t i = previous + 1;
        while (i < list.size()) {
            if (list[i] == "*" && list[previous].size() == 1 && IsSeparatorByte(list[previous][0])) {
                const std::string separator = list[previous];
                list.erase(std::remove(list.begin() + static_cast<long>(previous), list.end(), separator), list.end());
                previous += 1;
                i = previous + 1;
                continue;
            }
            previous = i;
            ++i;
        }
    }
    std::string joined;
    for (const std::string& character : list)
        joined += character;
    return joined;
}

const LeadByteTable kSingleByte;
const LeadByteTable kShiftJis = ShiftJisLeadBytes();

void CheckRemoval(const char* gathered, const LeadByteTable& lead, const std::string& expected)
{
    char* const list = static_cast<char*>(std::calloc(kExtensionListSize, 1));
    if (list == nullptr)
        return;
    std::memcpy(list, gathered, std::strlen(gathered) + 1);
    RemoveSeparators(list, lead);
    if (list != expected)
        std::abort();
    std::free(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t* const end = data + size;
    const std::uint8_t* const path_end = NextText(data, end);
    char* const path = CopyText(data, path_end);
    char* const list = static_cast<char*>(std::calloc(kExtensionListSize, 1));
    if (path != nullptr && list != nullptr) {
        for (const std::uint8_t* p = path_end; p < end;) {
            const std::uint8_t* const piece_end = NextText(p + 1, end);
            char* const piece = CopyText(p + 1, piece_end);
            if (piece != nullptr && AppendExtensionPiece(list, piece) == 0 &&
                std::strlen(list) + std::strlen(piece) < static_cast<std::size_t>(kExtensionListSize))
                std::abort();  // a piece that fits was refused
            std::free(piece);
            p = piece_end;
        }
        const std::size_t gathered = std::strlen(list);
        if (gathered >= static_cast<std::size_t>(kExtensionListSize))
            std::abort();
        const std::string before(list);
        const std::string single_byte = CharacterRemoval(before, kSingleByte);
        if (single_byte != ByteWiseRemoval(before))
            std::abort();
        CheckRemoval(list, kShiftJis, CharacterRemoval(before, kShiftJis));
        CheckRemoval(list, kSingleByte, single_byte);
        RemoveSeparators(list, kShiftJis);
        if (std::strlen(list) > gathered)
            std::abort();
        const int match = MatchesExtensionList(path, list);
        if (match != 0 && match != 1)
            std::abort();
    }
    std::free(list);
    std::free(path);
    return 0;
}
