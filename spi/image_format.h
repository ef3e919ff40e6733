#ifndef MOSSFERN_SPI_IMAGE_FORMAT_H
#define MOSSFERN_SPI_IMAGE_FORMAT_H

#include <cstddef>

// The picture formats the bundled plug-in decodes, recognised by their first
// bytes alone (a host may show us no more than a 2 KiB header).
enum class ImageFormat { Unknown, Jpeg, Png, Gif, Bmp, Tga, Psd, Pnm };

// The format whose signature the first `size` bytes at `data` carry, or
// Unknown. Reads no byte at or beyond data + size.
ImageFormat SniffImageFormat(const unsigned char* data, std::size_t size);

#endif
