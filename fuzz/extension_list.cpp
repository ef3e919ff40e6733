// The extension-list work on the pieces a plug-in hands over (its info
// texts 2, 4, 6, ...), which come from outside and may be anything. The list
// lives in a block of exactly its 4000 bytes and the path in a block of
// exactly its own bytes, so a write past the list or a read past the path's
// NUL is an AddressSanitizer report.
#include "plugins/extension_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
        RemoveSeparators(list);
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
