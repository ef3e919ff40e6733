#ifndef MOSSFERN_SETTINGS_SETTINGS_FILE_H
#define MOSSFERN_SETTINGS_SETTINGS_FILE_H

#include <windows.h>

#include "settings/settings.h"

// The settings file is named without a folder ("Mossferncfg.txt") and found in
// the current directory, which the entry sets to the user's local application
// data folder. The format is described in settings/tag_reader.h.

// Reads the file and applies the saver's defaults (`module`'s folder for a
// missing picture folder). 1 when the file was read, 0 when it is missing.
int LoadSettings(Settings& settings, const char* file_name, HINSTANCE module);

// Reads the file and applies the settings dialog's defaults (app_instance's
// folder for a missing plug-in folder). 1 when read, 0 when missing.
int LoadDialogSettings(Settings& settings, const char* file_name);

// Writes the four lines, and the Fit line after them when fit_percent is
// not 0 or the file read had one. The old file is replaced only once every byte of the
// new one is on the disk, so a failed write leaves it as it was. 1 when the
// file now holds the record, else 0.
int SaveSettings(const Settings& settings, const char* file_name);

#endif
