#ifndef MOSSFERN_SPI_PLUGIN_PLUGIN_SETTINGS_FILE_H
#define MOSSFERN_SPI_PLUGIN_PLUGIN_SETTINGS_FILE_H

#include "spi/decode/plugin_settings.h"

// The bundled plug-ins' settings file (spi/decode/plugin_settings.h) in the user's
// local application-data folder. A host's current directory is its own, so
// the folder is asked of the shell, not taken from where the process stands,
// once per process. Both bundled plug-ins, and every process that loads
// them, share the one file.

// What the file looked like when it was read: a file written since has
// another last-write time or size, or has come or gone.
struct PluginSettingsStamp {
    bool present = false;
    unsigned long long written = 0;  // last-write time, 100 ns units
    unsigned long long size = 0;
};

bool SameStamp(const PluginSettingsStamp& a, const PluginSettingsStamp& b);

// The file's stamp now, from its attributes alone (one system call once the
// folder is known).
PluginSettingsStamp PluginSettingsFileStamp();

// The settings the file holds; the defaults when it is missing, cannot be
// read or holds nonsense. `stamp` gets the file's stamp from before the
// read, so a write that comes while it reads shows as a change next time.
PluginSettings LoadPluginSettings(PluginSettingsStamp* stamp);

// Writes the two lines; false when the file cannot be written.
bool SavePluginSettings(const PluginSettings& settings);

#endif
