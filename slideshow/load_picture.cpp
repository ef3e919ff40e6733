// Decoding one picture file into a cache slot.
#include "slideshow/slideshow_saver.h"

#include "common/local_block.h"
#include "imaging/dib_source.h"
#include "imaging/tiled_image.h"

// The plug-in's DIB goes straight into the slot's tiles and is freed on
// return: the picture's peak is its DIB and its tiles.
int SlideshowSaver::LoadPictureInto(const char* path, TiledImage* slot)
{
    if (slot == nullptr)
        return 0;
    LocalBlock info;
    LocalBlock bits;
    if (!plugins.Decode(path, info, bits))
        return 0;
    // A bitmap whose blocks are too short for its header, or with nothing to
    // convert, is refused here, before the slot loses its picture.
    DibSource source;
    if (ReadDibSource(source, info.Data(), info.Size(), bits.Data(), bits.Size()) != DibReadable)
        return 0;

    slot->Free();
    slot->Reset();
    const int allocated = slot->Allocate(source.dib.width, source.dib.height);
    if (allocated)
        slot->StoreDib(source);
    else
        slot->Reset();  // the tiles could not be had: an empty slot draws nothing
    return allocated;
}
