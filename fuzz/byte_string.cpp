// The byte-string helpers under every parser: they run on bytes read from
// the settings file and on the texts plug-ins hand over, which need not hold
// a NUL. Each call gets a buffer of exactly the bytes it may read, so a read
// one byte too far is an AddressSanitizer report.
#include "common/byte_string.h"
#include "fuzz/exact_copy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Input layout: byte 0 is the character for FindChar/CountChar, byte 1 the
// pattern's length (mod 16), then the pattern, then the text.
struct Split {
    char ch;
    const std::uint8_t* pattern;
    int pattern_length;
    const std::uint8_t* text;
    std::size_t text_length;
};

bool SplitInput(const std::uint8_t* data, std::size_t size, Split& split)
{
    if (size < 2)
        return false;
    split.ch = static_cast<char>(data[0]);
    split.pattern_length = data[1] % 16;
    if (size - 2 < static_cast<std::size_t>(split.pattern_length))
        return false;
    split.pattern = data + 2;
    split.text = split.pattern + split.pattern_length;
    split.text_length = size - 2 - static_cast<std::size_t>(split.pattern_length);
    return true;
}

void CheckFindBytes(const char* text, std::size_t text_length, const char* pattern, int pattern_length)
{
    const char* const end = text + text_length;
    const char* const found = FindBytes(text, pattern, pattern_length, end);
    if (found == nullptr)
        return;
    if (found < text || found + pattern_length > end || std::memcmp(found, pattern, pattern_length) != 0)
        std::abort();
}

void CheckCopyAtMost(const char* text, std::size_t text_length)
{
    // The source need not be terminated: at most n bytes of it are read.
    const int n = static_cast<int>(text_length);
    char* const destination = static_cast<char*>(std::malloc(text_length + 1));
    if (destination == nullptr)
        return;
    const char* const nul = CopyAtMost(destination, text, n);
    if (nul < destination || nul > destination + n || *nul != '\0')
        std::abort();
    std::free(destination);
}

void CheckChars(const char* text, std::size_t text_length, char ch)
{
    if (text_length == 0)
        return;
    const char* const last = text + text_length - 1;
    const char* const found = FindChar(text, ch, last);
    if (found != nullptr && (found < text || found > last || *found != ch))
        std::abort();
    const int count = CountChar(text, ch, last);
    if ((count == 0) != (found == nullptr) || count > static_cast<int>(text_length))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Split split;
    if (!SplitInput(data, size, split))
        return 0;
    char* const text = reinterpret_cast<char*>(ExactCopy(split.text, split.text_length));
    char* const pattern =
        reinterpret_cast<char*>(ExactCopy(split.pattern, static_cast<std::size_t>(split.pattern_length)));
    if (text != nullptr && pattern != nullptr) {
        CheckFindBytes(text, split.text_length, pattern, split.pattern_length);
        CheckCopyAtMost(text, split.text_length);
        CheckChars(text, split.text_length, split.ch);
    }
    std::free(pattern);
    std::free(text);
    return 0;
}
