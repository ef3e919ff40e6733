#ifndef MOSSFERN_SPI_PLUGIN_PLUGIN_SETTINGS_FILE_H
#define MOSSFERN_SPI_PLUGIN_PLUGIN_SETTINGS_FILE_H

#include "spi/decode/plugin_settings.h"

// The bundled plug-ins' settings file (spi/decode/plugin_settings.h) in the user's
// local application-data folder. A host's current directory is its own, so
// the folder is asked of the shell, not taken from where the process stands.

// The settings the file holds; the defaults when it is missing, cannot be
// read or holds nonsense.
PluginSettings LoadPluginSettings();

// Writes the two lines; false when the file cannot be written.
bool SavePluginSettings(const PluginSettings& settings);

#endif
