#include "tests/plugins/test_dib.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/local_block.h"
#include "plugins/susie_result.h"

namespace {

constexpr long long kMaxPixelBytes = 256LL * 1024 * 1024;

struct Rgb {
    unsigned char blue;
    unsigned char green;
    unsigned char red;
};

Rgb ToRgb(unsigned long color)
{
    return Rgb{static_cast<unsigned char>(color & 0xFF), static_cast<unsigned char>((color >> 8) & 0xFF),
               static_cast<unsigned char>((color >> 16) & 0xFF)};
}

// 1 where the checkerboard shows `color2`, 0 where it shows `color`; row y
// counts from the first row in memory.
int IsSecondColor(const Sidecar& sidecar, long x, long y)
{
    if (sidecar.cell <= 0)
        return 0;
    return static_cast<int>(((x / sidecar.cell) + (y / sidecar.cell)) & 1);
}

void WritePixel(const Sidecar& sidecar, unsigned char* row, long x, int second)
{
    const Rgb rgb = ToRgb(second ? sidecar.color2 : sidecar.color);
    switch (sidecar.bit_count) {
    case 1:
        row[x / 8] = static_cast<unsigned char>(row[x / 8] | (second << (7 - x % 8)));
        break;
    case 4:
        row[x / 2] = static_cast<unsigned char>(row[x / 2] | (second << (x % 2 == 0 ? 4 : 0)));
        break;
    case 8:
        row[x] = static_cast<unsigned char>(second);
        break;
    case 16: {
        const unsigned value = ((rgb.red >> 3) << 10) | ((rgb.green >> 3) << 5) | (rgb.blue >> 3);
        row[2 * x] = static_cast<unsigned char>(value & 0xFF);
        row[2 * x + 1] = static_cast<unsigned char>(value >> 8);
        break;
    }
    case 24:
        row[3 * x] = rgb.blue;
        row[3 * x + 1] = rgb.green;
        row[3 * x + 2] = rgb.red;
        break;
    case 32:
        row[4 * x] = rgb.blue;
        row[4 * x + 1] = rgb.green;
        row[4 * x + 2] = rgb.red;
        row[4 * x + 3] = static_cast<unsigned char>(sidecar.alpha);
        break;
    default:
        break;
    }
}

int PaletteEntries(int bit_count)
{
    return bit_count >= 1 && bit_count <= 8 ? 1 << bit_count : 0;
}

// The header and the colour table (entry 0 `color`, entry 1 `color2`, the
// rest black) in `out`, which holds 40 + 256 * 4 bytes; returns their size.
long WriteHeader(const Sidecar& sidecar, long long stride, long rows, unsigned char* out)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = sidecar.width;
    header.biHeight = sidecar.height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(sidecar.bit_count);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(stride * rows);
    std::memcpy(out, &header, sizeof header);
    const int entries = PaletteEntries(sidecar.bit_count);
    std::memset(out + sizeof header, 0, 256 * 4);
    for (int i = 0; i < entries && i < 2; ++i) {
        const Rgb rgb = ToRgb(i == 0 ? sidecar.color : sidecar.color2);
        unsigned char* const entry = out + sizeof header + 4 * i;
        entry[0] = rgb.blue;
        entry[1] = rgb.green;
        entry[2] = rgb.red;
    }
    return static_cast<long>(sizeof header) + 4L * entries;
}

// A movable block of `size` bytes (at least one), locked, holding the first
// `size` bytes of `data` (of `data_size` bytes), zeros after them; empty when
// memory is short.
LocalBlock BlockWith(const unsigned char* data, long data_size, long size)
{
    LocalBlock block(LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, size > 0 ? size : 1));
    if (block && data_size > 0)
        std::memcpy(block.Data(), data, static_cast<size_t>(size < data_size ? size : data_size));
    return block;
}

LocalBlock MakeInfoBlock(const Sidecar& sidecar, long long stride, long rows)
{
    unsigned char header[sizeof(BITMAPINFOHEADER) + 256 * 4];
    const long size = WriteHeader(sidecar, stride, rows, header);
    return BlockWith(header, size, sidecar.info_bytes >= 0 ? sidecar.info_bytes : size);
}

LocalBlock MakePixelBlock(const Sidecar& sidecar, long long stride, long rows)
{
    const long full = static_cast<long>(stride * rows);
    const long size = sidecar.bits_bytes >= 0 ? sidecar.bits_bytes : full;
    LocalBlock block = BlockWith(nullptr, 0, size);
    if (!block || stride == 0)
        return block;
    // A header may promise rows far wider than memory holds: that is a
    // block we cannot make, not a crash.
    const std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[static_cast<size_t>(stride)]);
    if (row == nullptr)
        return LocalBlock();
    unsigned char* const bytes = static_cast<unsigned char*>(block.Data());
    for (long y = 0; y < rows && y * stride < size; ++y) {
        std::memset(row.get(), 0, static_cast<size_t>(stride));
        for (long x = 0; x < sidecar.width; ++x)
            WritePixel(sidecar, row.get(), x, IsSecondColor(sidecar, x, y));
        const long long room = size - y * stride;
        std::memcpy(bytes + y * stride, row.get(), static_cast<size_t>(room < stride ? room : stride));
    }
    return block;
}

}  // namespace

int MakeTestDib(const Sidecar& sidecar, HLOCAL* info, HLOCAL* bits)
{
    const long rows = sidecar.height < 0 ? -sidecar.height : sidecar.height;
    const long long stride =
        sidecar.width > 0 ? (static_cast<long long>(sidecar.width) * sidecar.bit_count + 31) / 32 * 4 : 0;
    // With bits_bytes the header may promise far more than the block holds
    // (a hostile plug-in); only the block itself must be one we can make.
    const long long block_bytes = sidecar.bits_bytes >= 0 ? sidecar.bits_bytes : stride * rows;
    if (block_bytes > kMaxPixelBytes)
        return SusieOutOfMemory;
    LocalBlock info_block = MakeInfoBlock(sidecar, stride, rows);
    LocalBlock pixel_block = MakePixelBlock(sidecar, stride, rows);
    if (!info_block || !pixel_block)
        return SusieOutOfMemory;
    *info = info_block.Release();
    *bits = pixel_block.Release();
    return SusieSuccess;
}
