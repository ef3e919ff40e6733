// Decoding one picture file into a cache slot.
#include "slideshow/slideshow_saver.h"

#include "common/local_block.h"
#include "imaging/dib_conversion.h"
#include "imaging/image32.h"
#include "imaging/tiled_image.h"

namespace {

// Decodes `path` into `image`: 1 when a plug-in decoded it and the bitmap
// converted, else 0. The plug-in's two blocks are freed on return, before
// the caller takes tiles for the picture.
int DecodeToImage(const PluginManager& plugins, const char* path, Image32& image)
{
    LocalBlock info;
    LocalBlock bits;
    if (!plugins.Decode(path, info, bits))
        return 0;
    return ConvertDibToImage32(image, info.Data(), info.Size(), bits.Data(), bits.Size());
}

}  // namespace

int SlideshowSaver::LoadPictureInto(const char* path, TiledImage* slot)
{
    if (slot == nullptr)
        return 0;
    // A bitmap whose blocks are too short for its header, or too large for
    // memory, is refused here, before the slot loses its picture.
    Image32 image;
    if (!DecodeToImage(plugins, path, image))
        return 0;

    slot->Free();
    slot->Reset();
    const int allocated = slot->Allocate(image.width, image.height);
    if (allocated)
        slot->StoreImage(image, 0, 0);
    else
        slot->Reset();  // the tiles could not be had: an empty slot draws nothing
    return allocated;
}
