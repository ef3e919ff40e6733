#include "spi/image/stb_signatures.h"

namespace {

unsigned long ReadLe32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

}  // namespace

bool SniffBmp(const unsigned char* data, std::size_t size)
{
    if (size < 18 || data[0] != 'B' || data[1] != 'M')
        return false;
    const unsigned long header_size = ReadLe32(data + 14);
    return header_size == 12 || header_size == 40 || header_size == 56 || header_size == 108 || header_size == 124;
}
