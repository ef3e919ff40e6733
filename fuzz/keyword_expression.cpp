// The OK and NG word expressions against scanned paths. Both come from
// outside: the expressions from the settings file (up to 1023 bytes), the
// paths from the picture folder (up to 1024 bytes). Every input is tested
// under a single-byte table, where each result must equal a plain byte-wise
// reading of the expression language built on std::string, and under a
// Shift-JIS table, where it must equal the same reading done on the texts
// cut into characters first (a vector of one- and two-byte strings). So a
// wrong answer is a finding as much as an out-of-bounds read.
//
// Input: path, picture folder, OK words, NG words, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_fields.h"
#include "slideshow/keyword_expression.h"
#include "slideshow/path_keywords.h"
#include "tests/support/shift_jis_lead_bytes.h"

namespace {

// A text as a sequence of characters: one byte each, or a lead byte and the
// byte after it, except that a lead byte at the end stands alone. Built with
// no help from the code under test.
using Characters = std::vector<std::string>;

Characters Split(const std::string& text, const LeadByteTable& lead)
{
    Characters characters;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = lead.IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

bool Occurs(const Characters& text, const Characters& term)
{
    if (term.empty())
        return true;
    for (std::size_t i = 0; i + term.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < term.size() && text[i + k] == term[k])
            ++k;
        if (k == term.size())
            return true;
    }
    return false;
}

// The pieces between the single-byte characters `separator`.
std::vector<Characters> Pieces(const Characters& text, const std::string& separator)
{
    std::vector<Characters> pieces(1);
    for (const std::string& character : text) {
        if (character == separator)
            pieces.emplace_back();
        else
            pieces.back().push_back(character);
    }
    return pieces;
}

bool ReferenceAllTerms(const Characters& text, const Characters& alternative)
{
    for (const Characters& term : Pieces(alternative, "&")) {
        if (!Occurs(text, term))
            return false;
    }
    return true;
}

bool ReferenceExpression(const Characters& text, const Characters& expression)
{
    for (const Characters& alternative : Pieces(expression, "|")) {
        if (ReferenceAllTerms(text, alternative))
            return true;
    }
    return false;
}

int ReferencePathKeywords(const std::string& path, const std::string& folder, const std::string& ok,
                          const std::string& ng, const LeadByteTable& lead)
{
    const Characters relative = Split(path.size() > folder.size() ? path.substr(folder.size()) : std::string(), lead);
    const bool ok_result = ok.empty() || ReferenceExpression(relative, Split(ok, lead));
    const bool ng_result = !ng.empty() && ReferenceExpression(relative, Split(ng, lead));
    return ok_result && !ng_result ? 1 : -1;
}

void Check(const char* path, const char* folder, const char* ok, const char* ng, const LeadByteTable& lead)
{
    const Characters characters = Split(path, lead);
    if (MatchExpression(path, ok, lead) != (ReferenceExpression(characters, Split(ok, lead)) ? 1 : 0))
        std::abort();
    if (MatchAllTerms(path, ng, lead) != (ReferenceAllTerms(characters, Split(ng, lead)) ? 1 : 0))
        std::abort();
    if (TestPathKeywords(path, folder, ok, ng, lead) != ReferencePathKeywords(path, folder, ok, ng, lead))
        std::abort();
}

const LeadByteTable kSingleByte;
const LeadByteTable kShiftJis = ShiftJisLeadBytes();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzFields fields(data, size, 4, 1023);
    const char* const path = fields.Field(0);
    const char* const folder = fields.Field(1);
    const char* const ok = fields.Field(2);
    const char* const ng = fields.Field(3);
    if (path == nullptr || folder == nullptr || ok == nullptr || ng == nullptr)
        return 0;

    Check(path, folder, ok, ng, kSingleByte);
    Check(path, folder, ok, ng, kShiftJis);
    return 0;
}
