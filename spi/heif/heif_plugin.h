#ifndef MOSSFERN_SPI_HEIF_HEIF_PLUGIN_H
#define MOSSFERN_SPI_HEIF_HEIF_PLUGIN_H

#include "spi/plugin/picture_plugin.h"

// The bundled HEIF plug-in, mossfern_heif.spi: HEIC and AVIF through libheif.
// It is a plug-in of its own because libheif and libde265 are under the LGPL;
// the image plug-in links only permissively licensed code.
extern const PicturePlugin kHeifPlugin;

#endif
