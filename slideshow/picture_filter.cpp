/*
 * Adapts the saver's plug-in and keyword tests to the one callback that both scans take.
 */
#include "slideshow/picture_filter.h"

#include "slideshow/path_keywords.h"
#include "slideshow/slideshow_saver.h"

int PictureFilter(const char* path, void* context)
{
    // Initialize stored a SlideshowSaver* as the context; cast back to exactly that.
    SlideshowSaver* const saver = static_cast<SlideshowSaver*>(context);
    if (saver->plugins.IsSupported(path) == -1)
        return -1;
    return saver->KeywordTest(path);
}

int SlideshowSaver::KeywordTest(const char* path) const
{
    return TestPathKeywords(path, settings.picture_folder, settings.ok_words, settings.ng_words, lead_bytes);
}
