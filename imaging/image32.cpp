#include "imaging/image32.h"

#include <algorithm>
#include <cstddef>

#include "imaging/pixel_block.h"

Image32::Image32()
{
    Reset();
}

Image32::Image32(int width, int height)
{
    Reset();
    Create(width, height);
}

Image32::~Image32()
{
    Release();
}

void Image32::Reset()
{
    pixels = nullptr;
    width = 0;
    height = 0;
}

void Image32::Release()
{
    delete[] pixels;
    pixels = nullptr;
}

int Image32::Create(int new_width, int new_height)
{
    // A block of the same pixel count is kept rather than freed and made
    // again: a new block would not be cleared either, and every page of a
    // fresh block costs a page fault when it is first written.
    const bool keep_block = pixels && new_width > 0 && new_height > 0 &&
                            std::int64_t{new_width} * new_height == std::int64_t{width} * height;
    if (!keep_block) {
        Release();
        if (new_width > 0 && new_height > 0) {
            pixels = NewPixelBlock(new_width, new_height);
            if (!pixels) {
                Reset();
                return 0;
            }
        }
    }
    width = new_width;
    height = new_height;
    return 1;
}

void Image32::FillRect(std::uint32_t value, int x, int y, int fill_width, int fill_height)
{
    FillArea area{x, y, fill_width, fill_height};
    if (!ClipFillRect(width, height, area)) {
        return;
    }
    for (int r = area.y; r < area.y + area.height; ++r) {
        std::fill_n(pixels + static_cast<std::ptrdiff_t>(r) * width + area.x, area.width, value);
    }
}

int ClipFillRect(int image_width, int image_height, FillArea& area)
{
    // The edges in 64 bits, so a rectangle reaching past the 32-bit range
    // is cut like any other.
    const std::int64_t left = std::max<std::int64_t>(area.x, 0);
    const std::int64_t top = std::max<std::int64_t>(area.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{area.x} + area.width, image_width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{area.y} + area.height, image_height);
    if (right <= left || bottom <= top) {
        return 0;
    }
    area = FillArea{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                    static_cast<int>(bottom - top)};
    return 1;
}
