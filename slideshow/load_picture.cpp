// Decoding one picture file into a cache slot.
#include "slideshow/slideshow_saver.h"

#include <new>

#include "imaging/dib_conversion.h"
#include "imaging/image32.h"
#include "imaging/tiled_image.h"

namespace {

// The plug-in hands over two locked local-memory blocks, which are ours to
// unlock and free.
void ReleasePluginBlocks(void* info, void* bits)
{
    const HLOCAL info_block = LocalHandle(info);
    const HLOCAL bits_block = LocalHandle(bits);
    LocalUnlock(info_block);
    LocalUnlock(bits_block);
    LocalFree(bits_block);
    LocalFree(info_block);
}

}  // namespace

int SlideshowSaver::LoadPictureInto(const char* path, TiledImage* slot)
{
    if (slot == nullptr)
        return 0;
    BITMAPINFO* info = nullptr;
    DWORD bits_size = 0;
    DWORD info_size = 0;
    void* const bits = plugins.Decode(path, &info, &bits_size, &info_size);
    if (bits == nullptr)
        return 0;

    // A bitmap whose blocks are too short for its header, or too large for
    // memory, is refused here, before the slot loses its picture.
    Image32* const image = new (std::nothrow) Image32();
    const int converted = image != nullptr && ConvertDibToImage32(*image, info, info_size, bits, bits_size);
    ReleasePluginBlocks(info, bits);
    if (!converted) {
        delete image;
        return 0;
    }

    slot->Free();
    slot->Reset();
    const int allocated = slot->Allocate(image->width, image->height);
    if (allocated)
        slot->StoreImage(*image, 0, 0);
    else
        slot->Reset();  // the tiles could not be had: an empty slot draws nothing
    delete image;
    return allocated;
}
