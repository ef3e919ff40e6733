#include "spi/image/stb_signatures.h"

#include <cstring>

namespace {

unsigned ReadLe16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

bool IsOneOf(unsigned value, const unsigned* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] == value)
            return true;
    }
    return false;
}

}  // namespace

bool SniffPnm(const unsigned char* data, std::size_t size)
{
    return size >= 3 && data[0] == 'P' && (data[1] == '5' || data[1] == '6') &&
           std::memchr(" \t\n\v\f\r", data[2], 6) != nullptr;
}

// The 18-byte header:
//   0 id length, 1 colour-map type (0 none, 1 present), 2 image type
//   (1 mapped, 2 true colour, 3 grey; +8 run-length coded), 3-4 first map
//   entry, 5-6 map length, 7 bits per map entry, 8-11 origin, 12-13 width,
//   14-15 height (little-endian), 16 bits per pixel, 17 descriptor (bits 0-3
//   alpha bits, 4-5 pixel order, 6-7 interleaving, always 0).
// Without a colour map the map fields must be zero, which keeps random data
// from passing for a picture.
bool SniffTga(const unsigned char* data, std::size_t size)
{
    if (size < 18)
        return false;
    const unsigned map_type = data[1];
    const unsigned image_type = data[2];
    const unsigned pixel_bits = data[16];
    const unsigned descriptor = data[17];
    static const unsigned kEntryBits[] = {8, 15, 16, 24, 32};
    static const unsigned kPixelBits[] = {8, 15, 16, 24, 32};
    if (ReadLe16(data + 12) == 0 || ReadLe16(data + 14) == 0 || (descriptor & 0xC0) != 0 || (descriptor & 0x0F) > 8)
        return false;
    if (map_type == 1) {
        return (image_type == 1 || image_type == 9) && IsOneOf(data[7], kEntryBits, 5) &&
               (pixel_bits == 8 || pixel_bits == 16) && ReadLe16(data + 5) != 0;
    }
    static const unsigned char kNoMap[5] = {0, 0, 0, 0, 0};
    return map_type == 0 && (image_type == 2 || image_type == 3 || image_type == 10 || image_type == 11) &&
           std::memcmp(data + 3, kNoMap, 5) == 0 && IsOneOf(pixel_bits, kPixelBits, 5);
}
