#ifndef MOSSFERN_SPI_DECODE_DIB_BLOCKS_H
#define MOSSFERN_SPI_DECODE_DIB_BLOCKS_H

#include "common/local_block.h"

// The two movable local-memory blocks in which a Susie plug-in hands a
// picture over: the BITMAPINFOHEADER of a bottom-up DIB of the given size
// and depth, written, and room for its pixel rows. 0 on success, when `info`
// and `bits` hold the blocks (locked; Release hands them over unlocked); 4
// when the blocks cannot be had, and then nothing is left allocated.
int AllocateDibBlocks(int width, int height, int bit_count, LocalBlock* info, LocalBlock* bits);

#endif
