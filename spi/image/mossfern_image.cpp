// mossfern_image.spi, the bundled image plug-in: the shared exports
// (spi/plugin/plugin_exports.cpp) serving its table of formats.
#include "spi/image/image_plugin.h"

const PicturePlugin& ExportedPlugin()
{
    return kImagePlugin;
}
