#include "spi/png_chunks.h"

#include <cstring>

namespace {

const std::size_t kSignatureSize = 8;

unsigned long ReadBe32(const unsigned char* p)
{
    return static_cast<unsigned long>(p[0]) << 24 | static_cast<unsigned long>(p[1]) << 16 |
           static_cast<unsigned long>(p[2]) << 8 | p[3];
}

}  // namespace

// After the 8-byte signature, chunks: a big-endian 32-bit length of the
// data, the 4-byte type, the data, a 4-byte CRC.
int PngChunksFit(const unsigned char* data, std::size_t size)
{
    if (data == nullptr)
        return 1;
    std::size_t at = kSignatureSize;
    while (at <= size && size - at >= 8) {
        const unsigned long length = ReadBe32(data + at);
        const std::size_t left = size - at - 8;
        if (length > left)
            return 0;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return 1;
        at += 8 + static_cast<std::size_t>(length);
        at = size - at >= 4 ? at + 4 : size;  // the CRC
    }
    return 1;
}
