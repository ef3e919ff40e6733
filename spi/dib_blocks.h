#pragma once

#include "spi/picture_decoder.h"

#include <windows.h>

// Builds the DIB of a decoded picture in two movable local-memory blocks, the
// form in which a Susie plug-in hands a picture over: the BITMAPINFOHEADER
// and the pixel rows. 0 on success, when both handles belong to the caller;
// 4 when the blocks cannot be had, and then nothing is left allocated.
int MakeDibBlocks(const DecodedPicture& picture, HLOCAL* info, HLOCAL* bits);
