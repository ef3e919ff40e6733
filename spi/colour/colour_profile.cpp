/*
 * Each way of filling the holder frees the old block first, so a failed call leaves it empty, not
 * with the earlier profile.
 */
#include "spi/colour/colour_profile.h"

#include <cstdlib>
#include <cstring>

ColourProfile::~ColourProfile()
{
    Clear();
}

bool ColourProfile::Assign(const unsigned char* bytes, std::size_t size)
{
    // `bytes` must not point into this profile's own block, which is freed here before the copy.
    Clear();
    return bytes != nullptr && Fill(size, [&](unsigned char* copy) {
               std::memcpy(copy, bytes, size);
               return true;
           });
}

unsigned char* ColourProfile::Reserve(std::size_t size)
{
    Clear();
    if (size == 0 || size > kMaxColourProfileSize)
        return nullptr;
    bytes_ = static_cast<unsigned char*>(std::malloc(size));
    size_ = bytes_ != nullptr ? size : 0;
    return bytes_;
}

void ColourProfile::Adopt(unsigned char* bytes, std::size_t size)
{
    Clear();
    if (bytes == nullptr || size == 0 || size > kMaxColourProfileSize) {
        // Ownership passes even on refusal, so the caller must not free the block.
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
