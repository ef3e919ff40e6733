#ifndef MOSSFERN_SPI_PLUGIN_PLUGIN_SETTINGS_DIALOG_H
#define MOSSFERN_SPI_PLUGIN_PLUGIN_SETTINGS_DIALOG_H

#include "spi/decode/plugin_settings.h"

#include <windows.h>

// A picture plug-in's modal settings dialog, from the resources of `module`
// in the language the system picks (English or Japanese), over `parent`,
// its caption naming the plug-in's `file_name`. It shows `settings`; OK puts
// the switches back into it and gives true, Cancel (or Escape, or the close
// box) leaves it and gives false.
bool EditPluginSettings(HINSTANCE module, HWND parent, const char* file_name, PluginSettings* settings);

#endif
