#ifndef MOSSFERN_SPI_DECODE_DIB_WRITER_H
#define MOSSFERN_SPI_DECODE_DIB_WRITER_H

#include "spi/decode/pixel_walk.h"

#include <cstddef>

// Builds the device-independent bitmap that the plug-in hands over: a
// BITMAPINFOHEADER without colour table, and the pixel rows bottom-up, 24 bits
// per pixel (blue, green, red) or 32 (blue, green, red, alpha), each row
// padded to a multiple of 4 bytes.

const std::size_t kDibHeaderSize = 40;

// Bytes of the whole pixel block (rows as DibStride of imaging/dib_info.h
// gives them).
std::size_t DibBitsSize(int width, int height, int bit_count);

// Writes the 40-byte header of a bottom-up, uncompressed DIB.
void WriteDibHeader(unsigned char* info, int width, int height, int bit_count);

// Writes the pixel block (DibBitsSize(walk.width, walk.height, bit_count)
// bytes) from `pixels`: rows top-down, `channels` bytes per pixel: 1 grey,
// 2 grey and alpha, 3 red, green, blue, 4 red, green, blue and alpha. The walk
// turns the picture upright, the byte order becomes the DIB's and the rows go
// bottom-up, all in one pass. bit_count 24 drops the alpha of a source that
// has one; 32 needs one (2 or 4 channels). Padding bytes are zero.
void WriteDibPixels(unsigned char* bits, int bit_count, const unsigned char* pixels, int channels,
                    const PixelWalk& walk);

#endif
