#ifndef MOSSFERN_SPI_DECODE_SIGNATURE_H
#define MOSSFERN_SPI_DECODE_SIGNATURE_H

#include <cstddef>
#include <cstring>

// Whether the first `size` bytes at `data` begin with the `length` bytes of
// `signature`; reads nothing when they are too few.
inline bool StartsWith(const unsigned char* data, std::size_t size, const char* signature, std::size_t length)
{
    return size >= length && std::memcmp(data, signature, length) == 0;
}

#endif
