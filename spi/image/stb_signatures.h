#ifndef MOSSFERN_SPI_IMAGE_STB_SIGNATURES_H
#define MOSSFERN_SPI_IMAGE_STB_SIGNATURES_H

#include <cstddef>

// How the format that stb_image decodes (spi/image/stb_decoder.h) is known by
// its first bytes. Reads no byte at or beyond data + size.

// "BM", then the 14-byte file header; at 14 the size of the info header,
// which tells the header versions apart: 12 (OS/2), 40, 56, 108, 124.
bool SniffBmp(const unsigned char* data, std::size_t size);

#endif
