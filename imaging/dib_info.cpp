/*
 * Decodes the header fields and colour table that the DIB readers use, byte by byte, so the block
 * needs no alignment. Each field read passes through ReadInfoBytes, whose bounds check lets
 * callers hand over short or null blocks. DibStride then turns a width and depth into a row size.
 */
#include "imaging/dib_info.h"

#include <cstring>

namespace {

std::uint32_t ReadInfoBytes(const void* info, std::size_t info_size, std::size_t offset, std::size_t count)
{
    // Testing offset first keeps info_size - offset from wrapping round to a huge value.
    if (!info || offset > info_size || info_size - offset < count) {
        return 0;
    }
    std::uint8_t bytes[4] = {};
    std::memcpy(bytes, static_cast<const std::uint8_t*>(info) + offset, count);
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

}  // namespace

std::uint32_t ReadInfoWord(const void* info, std::size_t info_size, std::size_t offset)
{
    return ReadInfoBytes(info, info_size, offset, 4);
}

DibInfo ReadDibInfo(const void* info, std::size_t info_size)
{
    DibInfo dib;
    dib.width = static_cast<std::int32_t>(ReadInfoWord(info, info_size, 4));
    dib.height = static_cast<std::int32_t>(ReadInfoWord(info, info_size, 8));
    dib.bit_count = static_cast<int>(ReadInfoBytes(info, info_size, 14, 2));
    dib.compression = ReadInfoWord(info, info_size, 16);
    return dib;
}

void ReadColourTable(const void* info, std::size_t info_size, int count, std::uint32_t* palette)
{
    // The entry's reserved byte never reaches a pixel: alpha is forced to 255.
    for (int i = 0; i < count; ++i) {
        const std::size_t offset = kColourTableOffset + 4 * static_cast<std::size_t>(i);
        palette[i] = ReadInfoWord(info, info_size, offset) | 0xFF000000u;
    }
}

std::int64_t DibStride(std::int32_t width, int bit_count)
{
    switch (bit_count) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        // At 24 bits, width 5 gives 120 bits: (120 + 31) / 32 = 4 words, 16 bytes.
        return (std::int64_t{width} * bit_count + 31) / 32 * 4;
    default:
        return 0;
    }
}
