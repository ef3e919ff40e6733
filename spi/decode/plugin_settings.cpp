/*
 * Turns the settings text into PluginSettings and back. Reading and writing name the same two
 * elements, so a name changed on one side must change on the other, or a saved choice would no
 * longer be found.
 */
#include "spi/decode/plugin_settings.h"

#include "settings/tag_reader.h"

#include <cstdio>
#include <cstring>

namespace {

void ReadSwitch(const char* begin, const char* name, const char* end, bool* setting)
{
    char value[8] = "";
    ReadTag(begin, name, end, value, sizeof value);
    // Only an exact "0" or "1" is taken; "01" or "true" leaves *setting as the caller had it.
    if (std::strcmp(value, "0") == 0)
        *setting = false;
    else if (std::strcmp(value, "1") == 0)
        *setting = true;
}

}  // namespace

PluginSettings ReadPluginSettingsText(const char* begin, const char* end)
{
    PluginSettings settings;
    ReadSwitch(begin, "ColourProfiles", end, &settings.colour_profiles);
    ReadSwitch(begin, "Orientation", end, &settings.orientation);
    return settings;
}

std::size_t FormatPluginSettingsText(const PluginSettings& settings, char* buffer, std::size_t size)
{
    const int length =
        std::snprintf(buffer, size, "<ColourProfiles>%d</ColourProfiles>\r\n<Orientation>%d</Orientation>\r\n",
                      settings.colour_profiles ? 1 : 0, settings.orientation ? 1 : 0);
    // snprintf returns the length the whole text needs, without its NUL. The text is 66
    // characters, so 67 bytes are enough, while a size of 66 would lose the last one and yields 0.
    if (length < 0 || static_cast<std::size_t>(length) >= size)
        return 0;
    return static_cast<std::size_t>(length);
}
