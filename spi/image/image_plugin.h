#ifndef MOSSFERN_SPI_IMAGE_IMAGE_PLUGIN_H
#define MOSSFERN_SPI_IMAGE_IMAGE_PLUGIN_H

#include "spi/plugin/picture_plugin.h"

// The bundled image plug-in, mossfern_image.spi: its name and its table of
// formats, one row each.
extern const PicturePlugin kImagePlugin;

#endif
