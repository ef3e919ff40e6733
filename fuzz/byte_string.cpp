// The byte-string helpers under every parser: they run on bytes read from
// the settings file and on the texts plug-ins hand over, which need not hold
// a NUL. Each call gets a buffer of exactly the bytes it may read, so a read
// one byte too far is an AddressSanitizer report. The character-aware
// searches run under a single-byte and a Shift-JIS lead-byte table, each
// checked against the character starts found by a walk of this file's own.
#include "common/byte_string.h"
#include "common/character_search.h"
#include "fuzz/exact_copy.h"
#include "tests/support/shift_jis_lead_bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Offsets of the characters that start in [text, text + length): a lead
// byte takes the byte after it unless that is the NUL or lies outside.
std::vector<std::size_t> CharacterStarts(const char* text, std::size_t length, const LeadByteTable& lead)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < length;) {
        starts.push_back(i);
        i += lead.IsLeadByte(text[i]) && i + 1 < length && text[i + 1] != '\0' ? 2 : 1;
    }
    return starts;
}

void CheckCharacters(const char* text, std::size_t text_length, char ch, const LeadByteTable& lead)
{
    if (text_length == 0)
        return;
    const char* const last = text + text_length - 1;
    const char* expected = nullptr;
    int expected_count = 0;
    for (const std::size_t start : CharacterStarts(text, text_length, lead)) {
        if (text[start] == ch) {
            expected = expected != nullptr ? expected : text + start;
            ++expected_count;
        }
    }
    if (FindCharacter(text, ch, last, lead) != expected || CountCharacter(text, ch, last, lead) != expected_count)
        std::abort();
}

// `text` and `term` NUL-terminated (cut at their first NUL).
void CheckTerms(const char* text, const char* term, char ch, const LeadByteTable& lead)
{
    const std::size_t text_length = std::strlen(text);
    const std::size_t term_length = std::strlen(term);
    const std::vector<std::size_t> starts = CharacterStarts(text, text_length, lead);
    const auto is_boundary = [&](std::size_t offset) {
        if (offset == text_length)
            return true;
        for (const std::size_t start : starts) {
            if (start == offset)
                return true;
        }
        return false;
    };
    const char* expected = term_length == 0 ? text : nullptr;
    const char* expected_last = nullptr;
    for (const std::size_t start : starts) {
        if (expected == nullptr && start + term_length <= text_length &&
            std::memcmp(text + start, term, term_length) == 0 && is_boundary(start + term_length))
            expected = text + start;
        if (text[start] == ch)
            expected_last = text + start;
    }
    if (FindTerm(text, term, lead) != expected || FindLastCharacter(text, ch, lead) != expected_last)
        std::abort();
}

const LeadByteTable kSingleByte;
const LeadByteTable kShiftJis = ShiftJisLeadBytes();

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
        for (const LeadByteTable* lead : {&kSingleByte, &kShiftJis})
            CheckCharacters(text, split.text_length, split.ch, *lead);
        const std::string terminated_text(text, split.text_length);
        const std::string terminated_term(pattern, static_cast<std::size_t>(split.pattern_length));
        for (const LeadByteTable* lead : {&kSingleByte, &kShiftJis})
            CheckTerms(terminated_text.c_str(), terminated_term.c_str(), split.ch, *lead);
    }
    std::free(pattern);
    std::free(text);
    return 0;
}
