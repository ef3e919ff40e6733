#ifndef MOSSFERN_SPI_DECODE_BYTE_ORDER_H
#define MOSSFERN_SPI_DECODE_BYTE_ORDER_H

#include <cstdint>

// Unsigned numbers stored in a file's bytes, least significant first (BMP,
// TGA) or most significant first (PSD, the boxes of HEIF). Each reads its
// two or four bytes at `p`; the caller has checked that they are there.

inline std::uint32_t LittleEndian16(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

inline std::uint32_t LittleEndian32(const unsigned char* p)
{
    return LittleEndian16(p) | LittleEndian16(p + 2) << 16;
}

inline std::uint32_t BigEndian16(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
}

inline std::uint32_t BigEndian32(const unsigned char* p)
{
    return BigEndian16(p) << 16 | BigEndian16(p + 2);
}

#endif
