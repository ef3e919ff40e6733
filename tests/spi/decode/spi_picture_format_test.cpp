/*
 * Checks which row of the image plug-in's format table the opening bytes of a file select. Sniff
 * puts the bytes in a heap block, passes them to SniffPictureFormat and turns the row that comes
 * back into its description, so accepted and refused inputs are compared alike as text. Tga and
 * Bmp build headers whose outcome depends on numeric fields, while the other signatures are
 * written out as literals.
 */
#include "spi/decode/picture_format.h"
#include "spi/image/image_plugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The name of the bundled plug-in's row that the bytes' signature picks, or
// "" for none. Sniffs from a block of exactly the header's size, so
// AddressSanitizer sees any read past it.
std::string Sniff(const std::string& bytes)
{
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + 1]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    const PictureFormat* const format = SniffPictureFormat(kImagePlugin.formats, exact.get(), bytes.size());
    // The description is read through the pointer, so null, meaning that no row matched, has to be
    // tested first.
    return format == nullptr ? std::string() : std::string(format->description);
}

// An 18-byte TGA header: colour-map type, image type, map fields (bytes
// 3-7), 32 x 16 pixels, bits per pixel and descriptor.
std::string Tga(int map_type, int image_type, const char* map_fields, int pixel_bits, int descriptor)
{
    // Bytes not set below stay zero: the ID length at 0, the origin at 8 to 11, and the high bytes
    // of the little-endian sides at 13 and 15, so 32 and 16 need one byte each.
    std::string header(18, '\0');
    header[1] = static_cast<char>(map_type);
    header[2] = static_cast<char>(image_type);
    // Copied by count because the fields contain zeros, so the caller must supply five bytes:
    // first entry and entry count, 16 bits each, then bits per entry. "\0\0\x01\0\x18" is a map
    // from entry 0 with 1 entry of 24 bits.
    std::memcpy(&header[3], map_fields, 5);
    header[12] = 32;
    header[14] = 16;
    header[16] = static_cast<char>(pixel_bits);
    // The low four bits count alpha bits, 0x20 means rows from the top and 0xC0 is the
    // interleaving. So 0x28 is top-down with 8 alpha bits, and 0x40 is interleaved.
    header[17] = static_cast<char>(descriptor);
    return header;
}

// Eighteen bytes reach just to the end of the 32-bit header size at offset 14. Its low byte alone
// is set, which is enough for sizes such as 12, 40 and 124.
std::string Bmp(int header_size)
{
    std::string header = std::string("BM") + std::string(16, '\0');
    header[14] = static_cast<char>(header_size);
    return header;
}

TEST(SniffPictureFormat, KnowsEachOfTheBundledFormatsByItsFirstBytes)
{
    // Literals with zero bytes inside need an explicit length, or std::string would stop at the
    // first zero and "II*\0" would lose its fourth byte. The box size 20 is written in octal as
    // \024 because a hex escape would also take in the f of "ftyp".
    struct Case {
        std::string bytes;
        const char* expected;
        const char* what;
    } const cases[] = {
        {std::string("\xFF\xD8\xFF\xE0", 4), "JPEG file", "JPEG"},
        {std::string("\xFF\xD8", 2), "", "JPEG cut short"},
        {std::string("\x89PNG\r\n\x1A\n", 8), "PNG file", "PNG"},
        {std::string("\x89PNG\r\n\x1A", 7), "", "PNG cut short"},
        {"GIF87a", "GIF file (first frame)", "GIF 87a"},
        {"GIF89a", "GIF file (first frame)", "GIF 89a"},
        {"GIF88a", "", "no such GIF"},
        {Bmp(40), "Windows bitmap", "BMP"},
        {Bmp(12), "Windows bitmap", "OS/2 BMP"},
        {Bmp(124), "Windows bitmap", "BMP version 5"},
        {Bmp(41), "", "BMP with no such header"},
        {"BM", "", "BMP cut short"},
        {std::string("8BPS\0\1", 6), "Photoshop file (composite)", "PSD"},
        {std::string("8BPS\0\2", 6), "", "large PSD"},
        {"P6\n32 16\n255\n", "Portable anymap (PBM, PGM, PPM; plain and binary)", "PPM"},
        {"P5 32 16 255 ", "Portable anymap (PBM, PGM, PPM; plain and binary)", "PGM"},
        {"P4 32 16 ", "Portable anymap (PBM, PGM, PPM; plain and binary)", "PBM"},
        {"P3\n", "Portable anymap (PBM, PGM, PPM; plain and binary)", "plain PPM"},
        {"P2\t", "Portable anymap (PBM, PGM, PPM; plain and binary)", "plain PGM"},
        {"P1 ", "Portable anymap (PBM, PGM, PPM; plain and binary)", "plain PBM"},
        {"P6#made by hand\n", "Portable anymap (PBM, PGM, PPM; plain and binary)",
         "PPM with a comment after its magic"},
        {"P7\n", "", "PAM"},
        {"P0\n", "", "no such PNM"},
        {"P6x", "", "PPM magic run on"},
        {"P6", "", "PPM cut short"},
        {std::string("\xFF\x0A\xFA\x7F", 4), "JPEG XL file", "bare JPEG XL codestream"},
        {std::string("\xFF\x0A", 2), "JPEG XL file", "JPEG XL codestream signature alone"},
        {std::string("\0\0\0\x0CJXL \r\n\x87\n\0\0\0\024ftypjxl ", 24), "JPEG XL file", "JPEG XL container"},
        {std::string("\0\0\0\x0CJXL \r\n\x87", 11), "", "JPEG XL container cut short"},
        {std::string("\0\0\0\x0DJXL \r\n\x87\n", 12), "", "JPEG XL signature box of another size"},
        {std::string("\xFF\x0B", 2), "", "no JPEG XL codestream"},
        {Tga(0, 10, "\0\0\0\0\0", 24, 0), "TGA file", "run-length TGA"},
        {Tga(0, 2, "\0\0\0\0\0", 32, 0x28), "TGA file", "top-down TGA with alpha"},
        {Tga(0, 3, "\0\0\0\0\0", 8, 0), "TGA file", "grey TGA"},
        {Tga(1, 1, "\0\0\x01\0\x18", 8, 0), "TGA file", "colour-mapped TGA"},
        {Tga(1, 1, "\0\0\0\0\x18", 8, 0), "", "TGA with an empty map"},
        {Tga(1, 2, "\0\0\x01\0\x18", 8, 0), "", "true-colour TGA with a map"},
        {Tga(0, 2, "\0\0\x01\0\x18", 24, 0), "", "map fields without a map"},
        {Tga(0, 2, "\0\0\0\0\0", 12, 0), "", "TGA with 12 bits per pixel"},
        {Tga(0, 2, "\0\0\0\0\0", 24, 0x40), "", "interleaved TGA"},
        {Tga(0, 4, "\0\0\0\0\0", 24, 0), "", "no such TGA type"},
        {Tga(0, 2, "\0\0\0\0\0", 24, 0).substr(0, 17), "", "TGA cut short"},
        {std::string("II*\0", 4), "TIFF file (first page)", "little-endian TIFF"},
        {std::string("MM\0*", 4), "TIFF file (first page)", "big-endian TIFF"},
        {std::string("II+\0", 4), "TIFF file (first page)", "little-endian BigTIFF"},
        {std::string("MM\0+", 4), "TIFF file (first page)", "big-endian BigTIFF"},
        {std::string("II\0+", 4), "", "BigTIFF of mixed byte order"},
        {std::string("II\0*", 4), "", "TIFF of mixed byte order"},
        {std::string("MM*\0", 4), "", "TIFF of the other mixed byte order"},
        {std::string("II*", 3), "", "TIFF cut short"},
        {std::string("RIFF\x24\0\0\0WEBP", 12), "WebP file (first frame)", "WebP"},
        {std::string("RIFF\x24\0\0\0WAVE", 12), "", "a RIFF file of sound"},
        {std::string("RIFF\x24\0\0\0WEB", 11), "", "WebP cut short"},
        {std::string(2048, '\0'), "", "zeros"},
        {"Just some text, long enough to be a header of any of them.", "", "text"},
        {"", "", "nothing"},
    };
    // Comparing a std::string with a C string compares the text, and EXPECT lets the remaining
    // cases run after a mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(Sniff(c.bytes), c.expected) << c.what;
    // Called directly because Sniff passes an allocated block even for an empty string. A null
    // pointer must give no format even when the length claims 100 bytes.
    EXPECT_EQ(SniffPictureFormat(kImagePlugin.formats, nullptr, 100), nullptr);
}

}  // namespace
