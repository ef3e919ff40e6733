/*
 * Allocates and locks both blocks first, then writes header and pixels through the locked
 * pointers, and hands the handles over unlocked. Sizes come from the walk, not the stored picture,
 * so a picture turned a quarter gets its swapped width and height in both blocks.
 */
#include "spi/dib_blocks.h"

#include "spi/dib_writer.h"
#include "spi/spi_result.h"

int MakeDibBlocks(const DecodedPicture& picture, HLOCAL* info, HLOCAL* bits)
{
    const PixelWalk& walk = picture.walk;
    const HLOCAL info_block = LocalAlloc(LMEM_MOVEABLE, kDibHeaderSize);
    const HLOCAL bits_block = LocalAlloc(LMEM_MOVEABLE, DibBitsSize(walk.width, walk.height, picture.bit_count));
    unsigned char* info_bytes = info_block ? static_cast<unsigned char*>(LocalLock(info_block)) : nullptr;
    unsigned char* bits_bytes = bits_block ? static_cast<unsigned char*>(LocalLock(bits_block)) : nullptr;
    // A null pointer here means that either the allocation or the lock failed. Each block is
    // therefore unlocked only if its lock succeeded and freed only if it was allocated, and *info
    // and *bits stay untouched.
    if (info_bytes == nullptr || bits_bytes == nullptr) {
        if (info_bytes != nullptr)
            LocalUnlock(info_block);
        if (bits_bytes != nullptr)
            LocalUnlock(bits_block);
        if (info_block != nullptr)
            LocalFree(info_block);
        if (bits_block != nullptr)
            LocalFree(bits_block);
        return kSpiOutOfMemory;
    }
    WriteDibHeader(info_bytes, walk.width, walk.height, picture.bit_count);
    WriteDibPixels(bits_bytes, picture.bit_count, picture.pixels, picture.channels, walk);
    LocalUnlock(info_block);
    LocalUnlock(bits_block);
    *info = info_block;
    *bits = bits_block;
    return kSpiSuccess;
}
