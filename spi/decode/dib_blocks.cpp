/*
 * Allocates both blocks into locals and moves them out only once both exist and the header is
 * written, so a failure leaves the caller's two blocks as they were.
 */
#include "spi/decode/dib_blocks.h"

#include "plugins/susie_result.h"
#include "spi/decode/dib_writer.h"

#include <utility>

int AllocateDibBlocks(int width, int height, int bit_count, LocalBlock* info, LocalBlock* bits)
{
    LocalBlock info_block(LocalAlloc(LMEM_MOVEABLE, kDibHeaderSize));
    LocalBlock bits_block(LocalAlloc(LMEM_MOVEABLE, DibBitsSize(width, height, bit_count)));
    if (!info_block || !bits_block)
        return SusieOutOfMemory;
    WriteDibHeader(static_cast<unsigned char*>(info_block.Data()), width, height, bit_count);
    *info = std::move(info_block);
    *bits = std::move(bits_block);
    return SusieSuccess;
}
