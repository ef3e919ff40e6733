#ifndef MOSSFERN_SPI_PLUGIN_PLUGIN_INFO_H
#define MOSSFERN_SPI_PLUGIN_PLUGIN_INFO_H

#include "spi/plugin/picture_plugin.h"

// A plug-in's info texts, as GetPluginInfo hands them out:
//   0 the interface version, "00IN" (image import)
//   1 the plug-in's name, version and author
//   2, 4, 6, ... a format's extension patterns; 3, 5, 7, ... its name, one
//   pair for each row of the plug-in's table.
// Copies text number `number` into `buffer` (at most size - 1 characters and
// a NUL) and returns the number of characters copied; 0, with the buffer
// untouched, when that number does not exist or there is no room at all.
int CopyPluginInfo(const PicturePlugin& plugin, int number, char* buffer, int size);

#endif
