/*
 * Fills the gaps of a settings record: a missing file first resets the whole record, then empty
 * folders get a fallback. The reset must come first, or it would wipe the fallback.
 */
#include "settings/default_policy.h"

#include "common/byte_string.h"

namespace {

const int kFieldCharacters = 1023;

void StartFromPictures(Settings& settings, const char* pictures)
{
    settings = Settings();
    CopyAtMost(settings.picture_folder, pictures, kFieldCharacters);
}

}  // namespace

void ApplySaverDefaults(Settings& settings, int file_read, const char* pictures, const char* module_folder)
{
    if (!file_read)
        StartFromPictures(settings, pictures);
    // Also reached with an empty `pictures` just copied in, not only with a file that was read.
    if (settings.picture_folder[0] == '\0')
        CopyAtMost(settings.picture_folder, module_folder, kFieldCharacters);
}

void ApplyDialogDefaults(Settings& settings, int file_read, const char* pictures, const char* module_folder)
{
    if (!file_read) {
        StartFromPictures(settings, pictures);
        if (settings.picture_folder[0] == '\0')
            CopyAtMost(settings.picture_folder, "c:\\0", kFieldCharacters);
    }
    if (settings.plugin_folder[0] == '\0')
        CopyAtMost(settings.plugin_folder, module_folder, kFieldCharacters);
}
