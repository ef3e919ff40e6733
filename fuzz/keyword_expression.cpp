// The OK and NG word expressions against scanned paths. Both come from
// outside: the expressions from the settings file (up to 1023 bytes), the
// paths from the picture folder (up to 1024 bytes). Each result is checked
// against a plain reading of the expression language built on std::string,
// so a wrong answer is a finding as much as an out-of-bounds read.
//
// Input: path, picture folder, OK words, NG words, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_fields.h"
#include "slideshow/keyword_expression.h"
#include "slideshow/path_keywords.h"

namespace {

// Every '&'-separated term occurs in the text.
bool ReferenceAllTerms(const std::string& text, const std::string& alternative)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = alternative.find('&', start);
        const std::string term = alternative.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (text.find(term) == std::string::npos)
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// Some '|'-separated alternative matches.
bool ReferenceExpression(const std::string& text, const std::string& expression)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = expression.find('|', start);
        const std::string alternative =
            expression.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (ReferenceAllTerms(text, alternative))
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

int ReferencePathKeywords(const std::string& path, const std::string& folder, const std::string& ok,
                          const std::string& ng)
{
    const std::string relative = path.size() > folder.size() ? path.substr(folder.size()) : std::string();
    const bool ok_result = ok.empty() || ReferenceExpression(relative, ok);
    const bool ng_result = !ng.empty() && ReferenceExpression(relative, ng);
    return ok_result && !ng_result ? 1 : -1;
}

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

    if (MatchExpression(path, ok) != (ReferenceExpression(path, ok) ? 1 : 0))
        std::abort();
    if (MatchAllTerms(path, ng) != (ReferenceAllTerms(path, ng) ? 1 : 0))
        std::abort();
    if (TestPathKeywords(path, folder, ok, ng) != ReferencePathKeywords(path, folder, ok, ng))
        std::abort();
    return 0;
}
