#ifndef MOSSFERN_IMAGING_DIB_INFO_H
#define MOSSFERN_IMAGING_DIB_INFO_H

#include <cstddef>
#include <cstdint>

// What the conversion reads from the BITMAPINFO block a plug-in hands over.
// The block comes from someone else's code, so every read is bounded by the
// block's size: a field or colour-table entry that does not lie wholly inside
// the block reads as 0 (which makes a colour-table entry black).
//
// Layout of the block (little-endian):
//   bytes  4-7   biWidth        32-bit signed
//   bytes  8-11  biHeight       32-bit signed
//   bytes 14-15  biBitCount     16-bit unsigned
//   bytes 16-19  biCompression  32-bit unsigned (3 is BI_BITFIELDS)
//   bytes 40-    colour table: 4-byte entries blue, green, red, reserved;
//                for 16 bits with BI_BITFIELDS, the red, green and blue
//                channel masks as three 32-bit words instead
// The colour table is taken from byte 40 whatever biSize says; biSize,
// biClrUsed and the other fields play no part.
struct DibInfo {
    std::int32_t width;
    std::int32_t height;
    int bit_count;
    std::uint32_t compression;
};

constexpr std::size_t kColourTableOffset = 40;
constexpr std::uint32_t kBitFieldsCompression = 3;

DibInfo ReadDibInfo(const void* info, std::size_t info_size);

// The little-endian 32-bit word at offset, or 0 when it is not wholly inside.
std::uint32_t ReadInfoWord(const void* info, std::size_t info_size, std::size_t offset);

// Fills count entries of palette from the colour table, each made opaque.
void ReadColourTable(const void* info, std::size_t info_size, int count, std::uint32_t* palette);

// Bytes per source row at the given depth: the row's bits rounded up to a
// whole number of 32-bit words. 0 for a depth the conversion does not read.
std::int64_t DibStride(std::int32_t width, int bit_count);

#endif
