#ifndef MOSSFERN_SPI_DECODE_PLUGIN_SETTINGS_H
#define MOSSFERN_SPI_DECODE_PLUGIN_SETTINGS_H

#include <cstddef>

// The bundled plug-ins' own settings, which their settings dialog edits.
struct PluginSettings {
    bool colour_profiles = true;  // pictures' embedded colour profiles are applied
    bool orientation = true;  // pictures are turned upright by their orientation tag
};

// The file the bundled plug-ins share in the user's local application-data
// folder. It holds two lines in the manner of the saver's own file, each
// ending in CR LF:
//
//   <ColourProfiles>1</ColourProfiles>
//   <Orientation>1</Orientation>
//
// 1 is on, 0 off.
const char kPluginSettingsFileName[] = "Mossfernspi.txt";

// The settings the bytes [begin, end) give. An element that is missing or
// holds anything but 0 or 1 leaves its setting at the default, so a missing,
// cut or damaged file means the defaults.
PluginSettings ReadPluginSettingsText(const char* begin, const char* end);

// Writes the file's text into `buffer` (of `size` bytes, NUL-terminated) and
// returns its length without the NUL, or 0 when it does not fit.
std::size_t FormatPluginSettingsText(const PluginSettings& settings, char* buffer, std::size_t size);

#endif
