#ifndef MOSSFERN_IMAGING_SURFACE_PIXELS_H
#define MOSSFERN_IMAGING_SURFACE_PIXELS_H

#include <cstdint>

// The pixel work of the 24-bit screen surface, on its memory and row table:
// 3 bytes per pixel (blue, green, red), rows top-down, row r starting at byte
// row_offsets[r] of bits. Only the first width pixels of each of the first
// height rows are written; padding bytes are left alone. Nothing happens for
// a width or height of 0 or less.

// Writes the colour into every pixel.
void ClearSurfacePixels(std::uint8_t* bits, const std::int32_t* row_offsets, int width, int height, std::uint8_t blue,
                        std::uint8_t green, std::uint8_t red);

// Writes width x height pixels of Image32 layout turned upside down, so that
// row 0 of the image (its bottom line) lands on the surface's last row; the
// alpha byte is dropped.
void CopyImage32ToSurface(std::uint8_t* bits, const std::int32_t* row_offsets, int width, int height,
                          const std::uint32_t* pixels);

#endif
