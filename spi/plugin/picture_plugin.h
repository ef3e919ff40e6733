#ifndef MOSSFERN_SPI_PLUGIN_PICTURE_PLUGIN_H
#define MOSSFERN_SPI_PLUGIN_PICTURE_PLUGIN_H

#include "spi/decode/picture_format.h"

#include <cstddef>

// What tells one of the project's picture plug-ins from another: the shared
// exports (spi/plugin/plugin_exports.cpp) serve whichever plug-in the DLL is.
struct PicturePlugin {
    const char* file_name;  // "mossfern_image.spi", the about box's caption
    const char* title;  // info text 1: name, version and author
    PictureFormatTable formats;
    // The about box's text: at most size - 1 characters and a NUL; returns
    // the length of the whole text.
    int (*format_about)(char* buffer, std::size_t size);
};

// The plug-in this DLL is. Each plug-in's DLL links exactly one file that
// defines it (spi/image/mossfern_image.cpp for the bundled image plug-in).
const PicturePlugin& ExportedPlugin();

#endif
