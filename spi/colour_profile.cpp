/*
 * Owns one malloc'd block of profile bytes, copied in by Assign or taken over by Adopt. Both drop
 * the old block first, so a refused one leaves the profile empty.
 */
#include "spi/colour_profile.h"

#include <cstdlib>
#include <cstring>

ColourProfile::~ColourProfile()
{
    Clear();
}

bool ColourProfile::Assign(const unsigned char* bytes, std::size_t size)
{
    Clear();
    if (bytes == nullptr || size == 0 || size > kMaxColourProfileSize)
        return false;
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(size));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, bytes, size);
    bytes_ = copy;
    size_ = size;
    return true;
}

void ColourProfile::Adopt(unsigned char* bytes, std::size_t size)
{
    Clear();
    if (bytes == nullptr || size == 0 || size > kMaxColourProfileSize) {
        // The block became ours with the call, so refusing it means freeing it.
        std::free(bytes);
        return;
    }
    bytes_ = bytes;
    size_ = size;
}

void ColourProfile::Clear()
{
    std::free(bytes_);
    bytes_ = nullptr;
    size_ = 0;
}
