#ifndef MOSSFERN_SETTINGS_DEFAULT_POLICY_H
#define MOSSFERN_SETTINGS_DEFAULT_POLICY_H

#include "settings/settings.h"

// What the saver and the settings dialog make of the record after reading the
// settings file (`file_read` 1) or finding it missing (0). `pictures` is the
// user's picture folder, "" when the lookup gave nothing; `module_folder` is
// the program's folder with its trailing backslash.

// The saver: a missing file gives empty words and the picture folder; any
// record still without a picture folder shows the program's own folder. The
// plug-in folder is left alone (the saver looks in its own folder when empty).
void ApplySaverDefaults(Settings& settings, int file_read, const char* pictures, const char* module_folder);

// The dialog: a missing file gives empty words and the picture folder, or
// "c:\0" without one; a file that was read keeps its picture folder even when
// empty. An empty plug-in folder shows the program's own folder.
void ApplyDialogDefaults(Settings& settings, int file_read, const char* pictures, const char* module_folder);

#endif
