#ifndef MOSSFERN_SPI_IMAGE_STB_SIGNATURES_H
#define MOSSFERN_SPI_IMAGE_STB_SIGNATURES_H

#include <cstddef>

// How the formats that stb_image decodes (spi/image/stb_decoder.h) are known by
// their first bytes. Each reads no byte at or beyond data + size.

// The binary grey map "P5" and pixel map "P6", followed by white space.
bool SniffPnm(const unsigned char* data, std::size_t size);

// A TGA file has no signature, so its 18-byte header must be consistent
// (its fields are listed beside the check).
bool SniffTga(const unsigned char* data, std::size_t size);

#endif
