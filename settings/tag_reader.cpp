/*
 * Pulls the settings out of raw bytes by plain searching. ReadSettingsText calls ReadTag once per
 * element, each time from the start of the bytes, so the elements may stand in any order. The Fit
 * value passes through a local text and ParseFitPercent before it reaches the record.
 */
#include "settings/tag_reader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "common/byte_string.h"

void ReadTag(const char* begin, const char* name, const char* end, char* field, int field_size)
{
    if (field_size < 1)
        return;
    // The closing tag adds three characters and the NUL to the name, so six extra bytes hold
    // either tag.
    const size_t tag_size = std::strlen(name) + 6;
    const std::unique_ptr<char[]> opening(new (std::nothrow) char[tag_size]);
    const std::unique_ptr<char[]> closing(new (std::nothrow) char[tag_size]);
    if (!opening || !closing)
        return;
    const int opening_length = std::snprintf(opening.get(), tag_size, "<%s>", name);
    const int closing_length = std::snprintf(closing.get(), tag_size, "</%s>", name);

    const char* const opening_at = FindBytes(begin, opening.get(), opening_length, end);
    if (opening_at == nullptr)
        return;
    const char* const value = opening_at + opening_length;
    const char* const closing_at = FindBytes(value, closing.get(), closing_length, end);
    std::ptrdiff_t length = (closing_at != nullptr ? closing_at : end) - value;
    if (length > field_size - 1)
        length = field_size - 1;
    CopyAtMost(field, value, static_cast<int>(length));
}

int ParseFitPercent(const char* text)
{
    if (*text == '\0')
        return 0;
    int value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        value = value * 10 + (*p - '0');
        // Testing after each digit keeps value at 100 or less before the next multiplication, so a
        // long run of digits cannot overflow: 1000 is refused at its fourth digit.
        if (value > 100)
            return 0;
    }
    return value;
}

void ReadSettingsText(Settings& settings, const char* begin, const char* end)
{
    ReadTag(begin, "Plugin", end, settings.plugin_folder, sizeof settings.plugin_folder);
    ReadTag(begin, "Picture", end, settings.picture_folder, sizeof settings.picture_folder);
    ReadTag(begin, "NG", end, settings.ng_words, sizeof settings.ng_words);
    ReadTag(begin, "OK", end, settings.ok_words, sizeof settings.ok_words);
    static const char kFitOpening[] = "<Fit>";
    // ReadTag does not report whether it found anything, so presence is tested first; without the
    // element both fit fields stay untouched.
    if (FindBytes(begin, kFitOpening, sizeof kFitOpening - 1, end) != nullptr) {
        // As large as the texts' fields, so that no run of leading zeros is
        // cut into another number.
        char fit[1024] = {};
        ReadTag(begin, "Fit", end, fit, sizeof fit);
        settings.fit_in_file = 1;
        settings.fit_percent = ParseFitPercent(fit);
    }
}
