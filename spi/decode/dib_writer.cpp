#include "spi/decode/dib_writer.h"

#include "imaging/dib_info.h"

#include <cstring>

namespace {

void Put16(unsigned char* p, unsigned value)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

void Put32(unsigned char* p, unsigned long value)
{
    Put16(p, static_cast<unsigned>(value & 0xFFFF));
    Put16(p + 2, static_cast<unsigned>(value >> 16));
}

// One template per pair of depths keeps the inner loop free of tests. A
// source of 1 or 2 bytes per pixel is grey (and alpha), of 3 or 4 red, green,
// blue (and alpha).
template <int kInBytes, int kOutBytes>
void WriteRows(unsigned char* bits, std::size_t stride, const unsigned char* pixels, const PixelWalk& walk)
{
    const int green = kInBytes >= 3 ? 1 : 0;
    const int blue = kInBytes >= 3 ? 2 : 0;
    const int alpha = kInBytes - 1;
    const std::ptrdiff_t step = walk.step_x * kInBytes;
    const std::size_t row_bytes = static_cast<std::size_t>(walk.width) * kOutBytes;
    for (int row = 0; row < walk.height; ++row) {
        // DIB row 0 is the bottom line of the shown picture.
        const std::ptrdiff_t y = walk.height - 1 - row;
        const unsigned char* source = pixels + (walk.origin + y * walk.step_y) * kInBytes;
        unsigned char* target = bits + row * stride;
        for (int x = 0; x < walk.width; ++x) {
            target[0] = source[blue];
            target[1] = source[green];
            target[2] = source[0];
            if (kOutBytes == 4)
                target[3] = source[alpha];
            source += step;
            target += kOutBytes;
        }
        std::memset(target, 0, stride - row_bytes);
    }
}

}  // namespace

std::size_t DibBitsSize(int width, int height, int bit_count)
{
    return static_cast<std::size_t>(DibStride(width, bit_count)) * static_cast<std::size_t>(height);
}

// BITMAPINFOHEADER, little-endian:
//   0 biSize 40            4 biWidth             8 biHeight (positive: bottom-up)
//  12 biPlanes 1 (16 bit) 14 biBitCount (16 bit) 16 biCompression 0 (BI_RGB)
//  20 biSizeImage         24 biXPelsPerMeter 0   28 biYPelsPerMeter 0 (unknown)
//  32 biClrUsed 0         36 biClrImportant 0
void WriteDibHeader(unsigned char* info, int width, int height, int bit_count)
{
    std::memset(info, 0, kDibHeaderSize);
    Put32(info, kDibHeaderSize);
    Put32(info + 4, static_cast<unsigned long>(width));
    Put32(info + 8, static_cast<unsigned long>(height));
    Put16(info + 12, 1);
    Put16(info + 14, static_cast<unsigned>(bit_count));
    Put32(info + 20, static_cast<unsigned long>(DibBitsSize(width, height, bit_count)));
}

void WriteDibPixels(unsigned char* bits, int bit_count, const unsigned char* pixels, int channels,
                    const PixelWalk& walk)
{
    const std::size_t stride = static_cast<std::size_t>(DibStride(walk.width, bit_count));
    const bool keep_alpha = bit_count == 32;
    switch (channels) {
    case 1:
        WriteRows<1, 3>(bits, stride, pixels, walk);
        break;
    case 2:
        keep_alpha ? WriteRows<2, 4>(bits, stride, pixels, walk) : WriteRows<2, 3>(bits, stride, pixels, walk);
        break;
    case 3:
        WriteRows<3, 3>(bits, stride, pixels, walk);
        break;
    default:
        keep_alpha ? WriteRows<4, 4>(bits, stride, pixels, walk) : WriteRows<4, 3>(bits, stride, pixels, walk);
        break;
    }
}
