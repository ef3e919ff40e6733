#ifndef MOSSFERN_IMAGING_DIB_SOURCE_H
#define MOSSFERN_IMAGING_DIB_SOURCE_H

#include <cstddef>
#include <cstdint>

#include "imaging/colour_masks.h"
#include "imaging/dib_info.h"

// A plug-in's DIB made ready to be read block by block, straight into the
// place its pixels are kept (a slot's tiles), with no full-size copy between.
// It points into the pixel block, which must outlive it.
struct DibSource {
    DibInfo dib;
    std::int64_t stride;  // bytes per row
    const std::uint8_t* bits;
    ColourMasks masks;  // for 16 bits
    std::uint32_t palette[256];  // for 1, 4 and 8 bits, each entry opaque
};

// What ReadDibSource found.
enum DibVerdict {
    // The pixel block is shorter than its rows (stride x height bytes), or
    // missing: nothing of it may be read.
    DibShortBlock = -1,
    // A size of 0 or less (a top-down DIB has a negative height) or a depth
    // the conversion does not read: no pixel to convert.
    DibNoPixels = 0,
    DibReadable = 1,
};

// Reads the header, the colour table and the masks from info (the
// BITMAPINFO block) and checks the pixel block against them; nothing outside
// the two blocks is read.
DibVerdict ReadDibSource(DibSource& source, const void* info, std::size_t info_size, const void* bits,
                         std::size_t bits_size);

// Converts columns x .. x + width - 1 of rows y .. y + height - 1 of a
// readable DIB into out, row by row (row y first, as DIB rows count from the
// bottom), out_width pixels from one row's start to the next. Every pixel
// gets alpha 255 except at 32 bits, whose pixels are copied unchanged. The
// block must lie inside the DIB.
void ConvertDibBlock(const DibSource& source, int x, int y, int width, int height, std::uint32_t* out, int out_width);

#endif
