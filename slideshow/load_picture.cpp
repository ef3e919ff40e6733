// Decoding one picture file into a cache slot.
#include "slideshow/slideshow_saver.h"

#include "common/local_block.h"
#include "imaging/dib_alpha.h"
#include "imaging/dib_conversion.h"
#include "imaging/dib_info.h"
#include "imaging/dib_shrink.h"
#include "imaging/image32.h"
#include "imaging/shrink_workers.h"
#include "imaging/tiled_image.h"
#include "slideshow/picture_fit.h"

namespace {

// Decodes `path` into `image`: 1 when a plug-in decoded it and the bitmap
// converted, else 0. A picture larger than the user lets pictures be is
// shrunk straight from the plug-in's rows. `has_alpha` tells whether the
// picture carries transparency. The plug-in's two blocks are freed on
// return, before the caller takes tiles for the picture.
int DecodeToImage(const PluginManager& plugins, const char* path, const MonitorLayout& layout, int fit_percent,
                  Image32& image, int& has_alpha)
{
    LocalBlock info;
    LocalBlock bits;
    if (!plugins.Decode(path, info, bits))
        return 0;
    has_alpha = DibCarriesAlpha(info.Data(), info.Size(), bits.Data(), bits.Size());
    const DibInfo dib = ReadDibInfo(info.Data(), info.Size());
    const PictureFit fit = FitPicture(layout, fit_percent, dib.width, dib.height);
    if (fit.shrink)
        return ShrinkDibToImage32(image, info.Data(), info.Size(), bits.Data(), bits.Size(), fit.width, fit.height,
                                  ShrinkOnWorkers);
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
    int has_alpha = 0;
    if (!DecodeToImage(plugins, path, monitor_layout, settings.fit_percent, image, has_alpha))
        return 0;

    slot->Free();
    slot->Reset();
    const int allocated = slot->Allocate(image.width, image.height);
    if (allocated) {
        slot->StoreImage(image, 0, 0);
        slot->has_alpha = has_alpha;
    } else {
        slot->Reset();  // the tiles could not be had: an empty slot draws nothing
    }
    return allocated;
}
