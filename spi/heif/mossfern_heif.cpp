// mossfern_heif.spi, the bundled HEIF plug-in: the shared exports
// (spi/plugin/plugin_exports.cpp) serving its table of formats.
#include "spi/heif/heif_plugin.h"

const PicturePlugin& ExportedPlugin()
{
    return kHeifPlugin;
}
