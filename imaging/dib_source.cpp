/*
 * Checks a DIB once, then converts any rectangle of it to 32-bit pixels. ReadDibSource fills a
 * DibSource and returns a verdict; ConvertDibBlock relies on that verdict being DibReadable, since
 * it checks nothing itself. It hands each row to ConvertRowPart, which picks the converter by
 * depth.
 */
#include "imaging/dib_source.h"

#include <cstring>

#include "imaging/dib_rows.h"

namespace {

// A row that starts inside a byte (1 or 4 bits, a column not on a byte's
// edge) is read pixel by pixel from its first bit.
void ConvertIndexedFrom(const std::uint8_t* row, int x, int width, int bit_count, const std::uint32_t* palette,
                        std::uint32_t* out)
{
    const unsigned index_mask = (1u << bit_count) - 1;
    for (int j = 0; j < width; ++j) {
        const std::uint64_t first_bit = static_cast<std::uint64_t>(x + j) * bit_count;
        // Column 3 at 4 bits starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, so the low half.
        const unsigned shift = 8 - bit_count - static_cast<unsigned>(first_bit & 7);
        out[j] = palette[(row[first_bit >> 3] >> shift) & index_mask];
    }
}

void ConvertRowPart(const DibSource& source, const std::uint8_t* row, int x, int width, std::uint32_t* out)
{
    const int bit_count = source.dib.bit_count;
    switch (bit_count) {
    case 32:
        std::memcpy(out, row + 4 * static_cast<std::ptrdiff_t>(x), 4 * static_cast<std::size_t>(width));
        break;
    case 24:
        ConvertRow24(row + 3 * static_cast<std::ptrdiff_t>(x), width, out);
        break;
    case 16:
        ConvertRow16(row + 2 * static_cast<std::ptrdiff_t>(x), width, source.masks, out);
        break;
    default: {
        const std::int64_t first_bit = static_cast<std::int64_t>(x) * bit_count;
        // ConvertIndexedRow counts from the top bit of its first byte, so it serves only columns
        // that start on one; at 8 bits each does.
        if (first_bit % 8 == 0)
            ConvertIndexedRow(row + first_bit / 8, width, bit_count, source.palette, out);
        else
            ConvertIndexedFrom(row, x, width, bit_count, source.palette, out);
        break;
    }
    }
}

}  // namespace

DibVerdict ReadDibSource(DibSource& source, const void* info, std::size_t info_size, const void* bits,
                         std::size_t bits_size)
{
    // Filled before the checks, so that a caller refused with DibNoPixels can still read the size.
    source.dib = ReadDibInfo(info, info_size);
    source.stride = DibStride(source.dib.width, source.dib.bit_count);
    source.bits = static_cast<const std::uint8_t*>(bits);
    if (source.dib.width <= 0 || source.dib.height <= 0 || source.stride == 0)
        return DibNoPixels;
    // Dividing, as stride x height may not fit 64 bits: the header may claim
    // any size.
    if (bits == nullptr || static_cast<std::uint64_t>(source.stride) > bits_size / source.dib.height)
        return DibShortBlock;
    source.masks = ReadColourMasks(info, info_size);
    // 2, 16 or 256 entries: as many as an index of that depth can reach.
    if (source.dib.bit_count <= 8)
        ReadColourTable(info, info_size, 1 << source.dib.bit_count, source.palette);
    return DibReadable;
}

void ConvertDibBlock(const DibSource& source, int x, int y, int width, int height, std::uint32_t* out, int out_width)
{
    for (int k = 0; k < height; ++k) {
        // y is widened before the sum, so neither it nor the byte offset is held to 32 bits.
        const std::uint8_t* const row = source.bits + (static_cast<std::int64_t>(y) + k) * source.stride;
        ConvertRowPart(source, row, x, width, out + static_cast<std::ptrdiff_t>(k) * out_width);
    }
}
