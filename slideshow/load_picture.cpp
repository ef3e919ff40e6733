// Decoding one picture file into a cache slot.
#include "slideshow/slideshow_saver.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/dib_alpha.h"
#include "imaging/dib_info.h"
#include "imaging/dib_row_span.h"
#include "imaging/dib_shrink.h"
#include "imaging/dib_source.h"
#include "imaging/image32.h"
#include "imaging/shrink_workers.h"
#include "imaging/tiled_image.h"
#include "plugins/decoded_picture.h"
#include "slideshow/picture_fit.h"
#include "slideshow/visible_part.h"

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
// the host's rows, all of them mapped while it shrinks, into a picture of
// its shrunk size, which the slot then takes.
int StoreShrunk(TiledImage* slot, const DecodedPicture& picture, const PictureFit& fit)
{
    if (picture.BitsSize() > SIZE_MAX)
        return 0;
    const MappedBits bits = picture.MapBits(0, static_cast<std::size_t>(picture.BitsSize()));
    if (!bits)
        return 0;
    Image32 image;
    if (!ShrinkDibToImage32(image, picture.Info(), picture.InfoSize(), bits.Data(), bits.Size(), fit.width,
                            fit.height, ShrinkOnWorkers))
        return 0;
    if (!ReallocateSlot(slot, image.width, image.height))
        return 0;
    slot->StoreImage(image, 0, 0);
    slot->has_alpha = DibCarriesAlpha(picture.Info(), picture.InfoSize(), bits.Data(), bits.Size());
    return 1;
}

// Any other picture goes from the host's rows straight into the slot's
// tiles, and of a picture larger than every monitor only the part that can
// ever be shown: only the rows of that part are mapped, and read as a DIB
// of their own, so the saver's peak is a screen's worth of rows and tiles
// whatever the picture's size (a 200-megapixel photo is 600 MB of rows).
int StoreUnscaled(TiledImage* slot, const MonitorLayout& layout, const DecodedPicture& picture)
{
    const DibInfo dib = ReadDibInfo(picture.Info(), picture.InfoSize());
    if (dib.width <= 0 || dib.height <= 0)
        return 0;
    const CanvasArea part = VisiblePart(layout, dib.width, dib.height);
    DibRowSpan span = {};
    if (!SpanOfDibRows(picture.Info(), picture.InfoSize(), part.y, part.height, span) ||
        span.size > picture.BitsSize() || span.offset > picture.BitsSize() - span.size)
        return 0;
    const MappedBits rows = picture.MapBits(span.offset, static_cast<std::size_t>(span.size));
    const std::size_t info_size = picture.InfoSize();
    const std::unique_ptr<unsigned char[]> info(new (std::nothrow) unsigned char[info_size]);
    if (!rows || info == nullptr)
        return 0;
    std::memcpy(info.get(), picture.Info(), info_size);
    SetDibHeight(info.get(), info_size, part.height);
    DibSource source;
    if (ReadDibSource(source, info.get(), info_size, rows.Data(), rows.Size()) != DibReadable)
        return 0;
    if (!ReallocateSlot(slot, part.width, part.height))
        return 0;
    slot->StoreDib(source, part.x, 0);
    slot->picture_width = dib.width;
    slot->picture_height = dib.height;
    slot->part_x = part.x;
    slot->part_y = part.y;
    slot->has_alpha = DibCarriesAlpha(info.get(), info_size, rows.Data(), rows.Size());
    return 1;
}

}  // namespace

// A bitmap whose blocks are too short for its header, with nothing to
// convert, or too large for memory, is refused before the slot loses its
// picture. The host's picture is let go on return.
int SlideshowSaver::LoadPictureInto(const char* path, TiledImage* slot)
{
    if (slot == nullptr)
        return 0;
    DecodedPicture picture;
    if (!plugins.Decode(path, picture))
        return 0;
    const DibInfo dib = ReadDibInfo(picture.Info(), picture.InfoSize());
    const PictureFit fit = FitPicture(monitor_layout, settings.fit_percent, dib.width, dib.height);
    return fit.shrink ? StoreShrunk(slot, picture, fit) : StoreUnscaled(slot, monitor_layout, picture);
}
