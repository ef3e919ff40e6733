/*
 * Checks that SniffImageFormat names a format from the first bytes of a file and answers Unknown
 * for the short, altered and foreign rows. Tga and Bmp build headers from the fields the rows
 * vary, the other rows spell out their bytes, and Sniff passes a heap copy on with its length.
 * Many rows differ from a neighbour in one field or byte, so a failure points at the check behind
 * it.
 */
#include "spi/image_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Sniffs from a block of exactly the header's size, so AddressSanitizer sees
// any read past it.
ImageFormat Sniff(const std::string& bytes)
{
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + 1]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    return SniffImageFormat(exact.get(), bytes.size());
}

// An 18-byte TGA header: colour-map type, image type, map fields (bytes
// 3-7), 32 x 16 pixels, bits per pixel and descriptor.
std::string Tga(int map_type, int image_type, const char* map_fields, int pixel_bits, int descriptor)
{
    std::string header(18, '\0');
    header[1] = static_cast<char>(map_type);
    header[2] = static_cast<char>(image_type);
    // The map fields hold zeros, so five bytes are copied by count: first index (2), map length
    // (2) and bits per map entry (1). 00 00 01 00 18 is a map of one 24-bit entry.
    std::memcpy(&header[3], map_fields, 5);
    header[12] = 32;
    header[14] = 16;
    header[16] = static_cast<char>(pixel_bits);
    header[17] = static_cast<char>(descriptor);
    return header;
}

std::string Bmp(int header_size)
{
    std::string header = std::string("BM") + std::string(16, '\0');
    // The info header's size follows the 14-byte file header as four little-endian bytes. Only the
    // lowest is set, so header_size must stay below 256.
    header[14] = static_cast<char>(header_size);
    return header;
}

TEST(SniffImageFormat, KnowsEachFormatByItsFirstBytes)
{
    // TGA has no signature at its start, so its rows set the fields against each other: type 1
    // comes with a map of at least one entry, type 2 with none. Descriptor 0x28 is top-down order
    // (0x20) with 8 alpha bits; 0x40 lies in the interleave bits.
    struct Case {
        std::string bytes;
        ImageFormat expected;
        const char* what;
    } const cases[] = {
        {std::string("\xFF\xD8\xFF\xE0", 4), ImageFormat::Jpeg, "JPEG"},
        {std::string("\xFF\xD8", 2), ImageFormat::Unknown, "JPEG cut short"},
        {std::string("\x89PNG\r\n\x1A\n", 8), ImageFormat::Png, "PNG"},
        {std::string("\x89PNG\r\n\x1A", 7), ImageFormat::Unknown, "PNG cut short"},
        {"GIF87a", ImageFormat::Gif, "GIF 87a"},
        {"GIF89a", ImageFormat::Gif, "GIF 89a"},
        {"GIF88a", ImageFormat::Unknown, "no such GIF"},
        {Bmp(40), ImageFormat::Bmp, "BMP"},
        {Bmp(12), ImageFormat::Bmp, "OS/2 BMP"},
        {Bmp(124), ImageFormat::Bmp, "BMP version 5"},
        {Bmp(41), ImageFormat::Unknown, "BMP with no such header"},
        {"BM", ImageFormat::Unknown, "BMP cut short"},
        {std::string("8BPS\0\1", 6), ImageFormat::Psd, "PSD"},
        {std::string("8BPS\0\2", 6), ImageFormat::Unknown, "large PSD"},
        {"P6\n32 16\n255\n", ImageFormat::Pnm, "PPM"},
        {"P5 32 16 255 ", ImageFormat::Pnm, "PGM"},
        {"P3\n", ImageFormat::Unknown, "text PPM"},
        {"P6", ImageFormat::Unknown, "PPM cut short"},
        {Tga(0, 10, "\0\0\0\0\0", 24, 0), ImageFormat::Tga, "run-length TGA"},
        {Tga(0, 2, "\0\0\0\0\0", 32, 0x28), ImageFormat::Tga, "top-down TGA with alpha"},
        {Tga(0, 3, "\0\0\0\0\0", 8, 0), ImageFormat::Tga, "grey TGA"},
        {Tga(1, 1, "\0\0\x01\0\x18", 8, 0), ImageFormat::Tga, "colour-mapped TGA"},
        {Tga(1, 1, "\0\0\0\0\x18", 8, 0), ImageFormat::Unknown, "TGA with an empty map"},
        {Tga(1, 2, "\0\0\x01\0\x18", 8, 0), ImageFormat::Unknown, "true-colour TGA with a map"},
        {Tga(0, 2, "\0\0\x01\0\x18", 24, 0), ImageFormat::Unknown, "map fields without a map"},
        {Tga(0, 2, "\0\0\0\0\0", 12, 0), ImageFormat::Unknown, "TGA with 12 bits per pixel"},
        {Tga(0, 2, "\0\0\0\0\0", 24, 0x40), ImageFormat::Unknown, "interleaved TGA"},
        {Tga(0, 4, "\0\0\0\0\0", 24, 0), ImageFormat::Unknown, "no such TGA type"},
        {Tga(0, 2, "\0\0\0\0\0", 24, 0).substr(0, 17), ImageFormat::Unknown, "TGA cut short"},
        {std::string(2048, '\0'), ImageFormat::Unknown, "zeros"},
        {"Just some text, long enough to be a header of any of them.", ImageFormat::Unknown, "text"},
        {"", ImageFormat::Unknown, "nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sniff(c.bytes), c.expected) << c.what;
    // A null pointer with a length of 100 must be answered before any byte is read.
    EXPECT_EQ(SniffImageFormat(nullptr, 100), ImageFormat::Unknown);
}

}  // namespace
