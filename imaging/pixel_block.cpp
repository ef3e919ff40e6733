#include "imaging/pixel_block.h"

#include <new>

int FitsPixelBlock(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // Divide rather than multiply: width x height may not fit 64 bits.
    return width <= kLargestPixelBlockBytes / 4 / height;
}

std::uint32_t* NewPixelBlock(std::int64_t width, std::int64_t height)
{
    if (!FitsPixelBlock(width, height)) {
        return nullptr;
    }
    return new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width * height)];
}
