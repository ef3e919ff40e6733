#ifndef MOSSFERN_IMAGING_DIB_SURFACE_H
#define MOSSFERN_IMAGING_DIB_SURFACE_H

#include <windows.h>

#include <cstdint>

#include "common/win32_handles.h"

// The 24-bit, top-down DIB section that the saver window blits from,
// selected into a memory device context. Pixels are blue, green, red; rows
// of stride bytes (width x 3 rounded up to a multiple of 4), row 0 the top
// line of the screen, row r at byte row_offsets[r] of bits.
class DibSurface {
public:
    DibSurface(int width, int height, int bit_count);
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;
    ~DibSurface();

    // Makes the bitmap (all black), the memory device context holding it and
    // the row table, on a surface that holds nothing yet. Every pixel step
    // writes 3 bytes, so a bit_count other than 24 is refused. When anything
    // cannot be made, the surface holds nothing, has a size of 0 (so Clear
    // and CopyFromImage32 do nothing) and 0 is returned; else 1.
    int Create(int width, int height, int bit_count);
    // Writes the colour into the first width pixels of the first height rows
    // (cut to the surface's own size); padding is left alone.
    void Clear(std::uint8_t blue, std::uint8_t green, std::uint8_t red, int width, int height);
    // Writes width x height pixels of Image32 layout and row order, turned
    // upside down so the picture shows upright, alpha dropped. Does nothing
    // when they are wider or taller than the surface.
    void CopyFromImage32(int width, int height, const std::uint32_t* pixels);
    // Frees the row table, then deletes the device context and the bitmap.
    void Destroy();

    GdiObject<HBITMAP> bitmap;
    MemoryDc memory_dc;  // declared after the bitmap, so that it goes first
    std::uint8_t* bits;  // owned by bitmap
    std::int32_t width;
    std::int32_t height;
    std::int32_t stride;
    std::int32_t* row_offsets;
};

#endif
