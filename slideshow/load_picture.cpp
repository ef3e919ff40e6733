// Decoding one picture file into a cache slot.
#include "slideshow/slideshow_saver.h"

#include "imaging/dib_alpha.h"
#include "imaging/dib_info.h"
#include "imaging/dib_shrink.h"
#include "imaging/dib_source.h"
#include "imaging/image32.h"
#include "imaging/shrink_workers.h"
#include "imaging/tiled_image.h"
#include "plugins/decoded_picture.h"
#include "slideshow/picture_fit.h"
#include "slideshow/visible_part.h"

#include <cstddef>

namespace {

// Empties `slot` and gives it tiles of `width` x `height`: 1 when it has
// them, else 0 with the slot left empty, which draws nothing.
int ReallocateSlot(TiledImage* slot, int width, int height)
{
    slot->Free();
    slot->Reset();
    if (slot->Allocate(width, height))
        return 1;
    slot->Reset();
    return 0;
}

// A picture larger than the user lets pictures be is shrunk straight from
// the plug-in's rows into a picture of its shrunk size, which the slot then
// takes.
int StoreShrunk(TiledImage* slot, const DecodedPicture& info, const MappedBits& bits, const PictureFit& fit)
{
    Image32 image;
    if (!ShrinkDibToImage32(image, info.Info(), info.InfoSize(), bits.Data(), bits.Size(), fit.width, fit.height,
                            ShrinkOnWorkers))
        return 0;
    if (!ReallocateSlot(slot, image.width, image.height))
        return 0;
    slot->StoreImage(image, 0, 0);
    return 1;
}

// Any other picture goes from the plug-in's DIB straight into the slot's
// tiles, and of a picture larger than every monitor only the part that can
// ever be shown: its peak is its DIB and at most a screen's worth of tiles
// (a 200-megapixel photo's tiles alone were 800 MB).
int StoreUnscaled(TiledImage* slot, const MonitorLayout& layout, const DecodedPicture& info, const MappedBits& bits)
{
    DibSource source;
    if (ReadDibSource(source, info.Info(), info.InfoSize(), bits.Data(), bits.Size()) != DibReadable)
        return 0;
    const CanvasArea part = VisiblePart(layout, source.dib.width, source.dib.height);
    if (!ReallocateSlot(slot, part.width, part.height))
        return 0;
    slot->StoreDib(source, part.x, part.y);
    slot->picture_width = source.dib.width;
    slot->picture_height = source.dib.height;
    slot->part_x = part.x;
    slot->part_y = part.y;
    return 1;
}

}  // namespace

// A bitmap whose blocks are too short for its header, with nothing to
// convert, or too large for memory, is refused before the slot loses its
// picture. The plug-in's two blocks are freed on return.
int SlideshowSaver::LoadPictureInto(const char* path, TiledImage* slot)
{
    if (slot == nullptr)
        return 0;
    DecodedPicture info;
    if (!plugins.Decode(path, info))
        return 0;
    const MappedBits bits = info.MapBits(0, static_cast<std::size_t>(info.BitsSize()));
    if (!bits)
        return 0;
    const int has_alpha = DibCarriesAlpha(info.Info(), info.InfoSize(), bits.Data(), bits.Size());
    const DibInfo dib = ReadDibInfo(info.Info(), info.InfoSize());
    const PictureFit fit = FitPicture(monitor_layout, settings.fit_percent, dib.width, dib.height);
    const int stored = fit.shrink ? StoreShrunk(slot, info, bits, fit) : StoreUnscaled(slot, monitor_layout, info, bits);
    if (stored)
        slot->has_alpha = has_alpha;
    return stored;
}
