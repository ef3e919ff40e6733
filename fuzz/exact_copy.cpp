/*
 * Copies fuzz input into separate malloc blocks.
 */
#include "fuzz/exact_copy.h"

#include <cstdlib>
#include <cstring>

unsigned char* ExactCopy(const std::uint8_t* bytes, std::size_t size)
{
    unsigned char* const copy = static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : size));
    // memcpy must not get a null pointer, even for zero bytes.
    if (copy != nullptr && size != 0)
        std::memcpy(copy, bytes, size);
    return copy;
}
