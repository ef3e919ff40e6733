#include "spi/image_format.h"

#include <cstring>

namespace {

bool StartsWith(const unsigned char* data, std::size_t size, const char* signature, std::size_t length)
{
    return size >= length && std::memcmp(data, signature, length) == 0;
}

unsigned ReadLe16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

unsigned long ReadLe32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

// "BM", then the 14-byte file header; at 14 the size of the info header,
// which tells the header versions apart: 12 (OS/2), 40, 56, 108, 124.
bool IsBmp(const unsigned char* data, std::size_t size)
{
    if (size < 18 || data[0] != 'B' || data[1] != 'M')
        return false;
    const unsigned long header_size = ReadLe32(data + 14);
    return header_size == 12 || header_size == 40 || header_size == 56 || header_size == 108 || header_size == 124;
}

// "8BPS" and the version 1 (big-endian); version 2 is the large-document
// format, which the decoder does not read.
bool IsPsd(const unsigned char* data, std::size_t size)
{
    return StartsWith(data, size, "8BPS", 4) && size >= 6 && data[4] == 0 && data[5] == 1;
}

// The binary grey map "P5" and pixel map "P6", followed by white space.
bool IsPnm(const unsigned char* data, std::size_t size)
{
    return size >= 3 && data[0] == 'P' && (data[1] == '5' || data[1] == '6') &&
           std::memchr(" \t\n\v\f\r", data[2], 6) != nullptr;
}

bool IsOneOf(unsigned value, const unsigned* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] == value)
            return true;
    }
    return false;
}

// A TGA file has no signature, so its 18-byte header must be consistent:
//   0 id length, 1 colour-map type (0 none, 1 present), 2 image type
//   (1 mapped, 2 true colour, 3 grey; +8 run-length coded), 3-4 first map
//   entry, 5-6 map length, 7 bits per map entry, 8-11 origin, 12-13 width,
//   14-15 height (little-endian), 16 bits per pixel, 17 descriptor (bits 0-3
//   alpha bits, 4-5 pixel order, 6-7 interleaving, always 0).
// Without a colour map the map fields must be zero, which keeps random data
// from passing for a picture.
bool IsTga(const unsigned char* data, std::size_t size)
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

}  // namespace

ImageFormat SniffImageFormat(const unsigned char* data, std::size_t size)
{
    if (data == nullptr)
        return ImageFormat::Unknown;
    if (StartsWith(data, size, "\xFF\xD8\xFF", 3))
        return ImageFormat::Jpeg;
    if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8))
        return ImageFormat::Png;
    if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
        return ImageFormat::Gif;
    if (IsBmp(data, size))
        return ImageFormat::Bmp;
    if (IsPsd(data, size))
        return ImageFormat::Psd;
    if (IsPnm(data, size))
        return ImageFormat::Pnm;
    if (IsTga(data, size))
        return ImageFormat::Tga;
    return ImageFormat::Unknown;
}
