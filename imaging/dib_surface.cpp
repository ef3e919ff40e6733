/*
 * Keeps a GDI bitmap whose pixels can be written directly in memory and blitted through a device
 * context. Create builds the bitmap, context and row table together or not at all, and sets the
 * size only once all exist; the pixel methods cut or refuse against that size. Destroy returns the
 * surface to the empty state Create expects.
 */
#include "imaging/dib_surface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/window_dc.h"
#include "imaging/surface_pixels.h"

// The members start empty because Create returns without touching them when it refuses the
// arguments.
DibSurface::DibSurface(int surface_width, int surface_height, int bit_count)
    : bits(nullptr), width(0), height(0), stride(0), row_offsets(nullptr)
{
    Create(surface_width, surface_height, bit_count);
}

DibSurface::~DibSurface()
{
    Destroy();
}

int DibSurface::Create(int surface_width, int surface_height, int bit_count)
{
    // Row offsets are 32-bit: the whole pixel memory must fit that range.
    const std::int64_t row_bytes = (std::int64_t{surface_width} * 3 + 3) / 4 * 4;
    // Width 5 takes 15 bytes, padded to 16. The height is known to be positive by the time it
    // divides.
    if (bit_count != 24 || surface_width <= 0 || surface_height <= 0 || row_bytes > INT32_MAX / surface_height) {
        return 0;
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = surface_width;
    info.bmiHeader.biHeight = -surface_height;  // negative: rows top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bit_count);
    void* memory = nullptr;
    bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0));
    memory_dc.Reset(CreateCompatibleDC(WindowDc(nullptr).Get()));
    row_offsets = new (std::nothrow) std::int32_t[surface_height];
    // Some of these may exist when another failed; Destroy frees whichever do.
    if (!bitmap || !memory || !memory_dc || !row_offsets) {
        Destroy();
        return 0;
    }
    // The bitmap this displaces is the context's stock one; nothing keeps it.
    SelectObject(memory_dc.Get(), bitmap.Get());
    bits = static_cast<std::uint8_t*>(memory);
    width = surface_width;
    height = surface_height;
    stride = static_cast<std::int32_t>(row_bytes);
    std::memset(bits, 0, static_cast<std::size_t>(stride) * height);
    for (int r = 0; r < height; ++r) {
        // Cannot overflow, as stride x height was held to INT32_MAX above.
        row_offsets[r] = r * stride;
    }
    return 1;
}

void DibSurface::Clear(std::uint8_t blue, std::uint8_t green, std::uint8_t red, int clear_width, int clear_height)
{
    ClearSurfacePixels(bits, row_offsets, std::min(clear_width, width), std::min(clear_height, height), blue, green,
                       red);
}

void DibSurface::CopyFromImage32(int image_width, int image_height, const std::uint32_t* pixels)
{
    if (image_width > width || image_height > height) {
        return;
    }
    CopyImage32ToSurface(bits, row_offsets, image_width, image_height, pixels);
}

void DibSurface::Destroy()
{
    delete[] row_offsets;
    // Nulled after deletion, so the destructor's call after a failed Create does not free the
    // table twice.
    row_offsets = nullptr;
    // The context goes first: the bitmap is still selected into it.
    memory_dc.Reset();
    bitmap.Reset();
    bits = nullptr;
    width = 0;
    height = 0;
    stride = 0;
}
