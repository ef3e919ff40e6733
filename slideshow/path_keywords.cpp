/*
 * Accepts (1) or refuses (-1) a path by its words, testing only what follows the picture folder.
 */
#include "slideshow/path_keywords.h"

#include <cstring>

#include "slideshow/keyword_expression.h"

namespace {

// `path` advanced by the length of `folder`, but never past its own NUL.
const char* RelativePart(const char* path, const char* folder)
{
    // Only the length of folder counts; its characters are not compared with the path.
    while (*folder != '\0' && *path != '\0') {
        ++folder;
        ++path;
    }
    return path;
}

}  // namespace

int TestPathKeywords(const char* path, const char* picture_folder, const char* ok_words, const char* ng_words,
                     const LeadByteTable& lead)
{
    const char* const relative = RelativePart(path, picture_folder);
    const bool ok = ok_words[0] == '\0' || MatchExpression(relative, ok_words, lead) == 1;
    // An empty NG expression would match every path, so it is tested first.
    const bool ng = ng_words[0] != '\0' && MatchExpression(relative, ng_words, lead) == 1;
    return ok && !ng ? 1 : -1;
}
