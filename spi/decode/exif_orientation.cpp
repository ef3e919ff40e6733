#include "spi/decode/exif_orientation.h"

#include <cstring>

namespace {

const int kAsStored = 1;
const unsigned kOrientationTag = 0x0112;

// The entry types that both references turn a photo by (ImageMagick's reader
// and Pillow's exif_transpose, checked with one file of each type): every
// integer type but BYTE, which Pillow passes over, and the rationals whose
// denominator is 1, since for any other ImageMagick takes the numerator and
// Pillow the quotient. Neither turns by an ASCII, UNDEFINED, BYTE (Pillow) or
// floating-point (ImageMagick) entry. Both take the first of several values.
struct EntryType {
    unsigned type;
    unsigned bytes;  // of one value
    bool rational;
};

const EntryType kEntryTypes[] = {
    {3, 2, false},  // SHORT
    {4, 4, false},  // LONG
    {6, 1, false},  // SBYTE
    {8, 2, false},  // SSHORT
    {9, 4, false},  // SLONG
    {5, 8, true},  // RATIONAL
    {10, 8, true},  // SRATIONAL
};

const EntryType* EntryTypeOf(unsigned type)
{
    for (const EntryType& row : kEntryTypes) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

// A TIFF structure inside a bounded block, read in its own byte order.
struct TiffBlock {
    const unsigned char* data;
    std::size_t size;
    bool big_endian;

    unsigned Read16(std::size_t at) const
    {
        const unsigned char* p = data + at;
        return big_endian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    }

    unsigned long Read32(std::size_t at) const
    {
        const unsigned long high = Read16(big_endian ? at : at + 2);
        const unsigned long low = Read16(big_endian ? at + 2 : at);
        return high << 16 | low;
    }
};

// The Exif payload after its "Exif\0\0" mark is a TIFF file:
//   0-1 byte order, "II" (little-endian) or "MM" (big-endian)
//   2-3 42
//   4-7 offset of the first image file directory (IFD0) from byte 0
// IFD0: a 16-bit entry count, then 12-byte entries:
//   0-1 tag, 2-3 type, 4-7 value count, 8-11 the values themselves when
//   they fit in 4 bytes (a SHORT sits in bytes 8-9) or else their offset
//   from byte 0. A negative signed value is no orientation either way, so
//   each is read unsigned.
int OrientationFromTiff(const unsigned char* data, std::size_t size)
{
    if (size < 8)
        return kAsStored;
    TiffBlock tiff{data, size, false};
    if (std::memcmp(data, "MM", 2) == 0)
        tiff.big_endian = true;
    else if (std::memcmp(data, "II", 2) != 0)
        return kAsStored;
    if (tiff.Read16(2) != 42)
        return kAsStored;
    const unsigned long ifd = tiff.Read32(4);
    if (ifd > size - 2)
        return kAsStored;
    const unsigned long count = tiff.Read16(ifd);
    const std::size_t entries = ifd + 2;
    for (unsigned long i = 0; i < count && (size - entries) / 12 > i; ++i) {
        const std::size_t entry = entries + i * 12;
        if (tiff.Read16(entry) != kOrientationTag)
            continue;
        const EntryType* type = EntryTypeOf(tiff.Read16(entry + 2));
        const unsigned long count = tiff.Read32(entry + 4);
        if (type == nullptr || count < 1)
            return kAsStored;
        // Both references pass over an entry whose values run past the block.
        const unsigned long long bytes = static_cast<unsigned long long>(count) * type->bytes;
        std::size_t at = entry + 8;
        if (bytes > 4) {
            const unsigned long offset = tiff.Read32(entry + 8);
            if (offset > size || size - offset < bytes)
                return kAsStored;
            at = offset;
        }
        const unsigned long value = type->bytes == 1 ? data[at] : type->bytes == 2 ? tiff.Read16(at) : tiff.Read32(at);
        if (type->rational && tiff.Read32(at + 4) != 1)
            return kAsStored;
        return value >= 1 && value <= 8 ? static_cast<int>(value) : kAsStored;
    }
    return kAsStored;
}

}  // namespace

// A JPEG file is SOI (FF D8) and then segments: a marker FF xx (any number
// of FF fill bytes may come first), and for all but the standalone markers a
// big-endian 16-bit length that counts itself but not the marker. The Exif
// APP1 segment (FF E1, "Exif\0\0", then TIFF) comes before the first scan
// (FF DA), after which the header segments end.
int ReadExifOrientation(const unsigned char* data, std::size_t size)
{
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return kAsStored;
    std::size_t at = 2;
    for (;;) {
        if (at >= size || data[at] != 0xFF)
            return kAsStored;
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return kAsStored;
        const unsigned marker = data[at++];
        if (marker == 0xDA || marker == 0xD9)
            return kAsStored;
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (standalone)
            continue;
        if (size - at < 2)
            return kAsStored;
        const std::size_t length = static_cast<std::size_t>(data[at] << 8 | data[at + 1]);
        if (length < 2 || length > size - at)
            return kAsStored;
        const unsigned char* body = data + at + 2;
        const std::size_t body_size = length - 2;
        if (marker == 0xE1 && body_size >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return OrientationFromTiff(body + 6, body_size - 6);
        at += length;
    }
}
