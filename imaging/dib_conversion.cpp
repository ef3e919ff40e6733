#include "imaging/dib_conversion.h"

#include <cstdint>
#include <cstring>

#include "imaging/colour_masks.h"
#include "imaging/dib_info.h"
#include "imaging/dib_rows.h"

namespace {

void ConvertRows(Image32& image, const DibInfo& dib, const void* info, std::size_t info_size, const std::uint8_t* bits,
                 std::int64_t stride)
{
    std::uint32_t palette[256];
    const ColourMasks masks = ReadColourMasks(info, info_size);
    if (dib.bit_count <= 8) {
        ReadColourTable(info, info_size, 1 << dib.bit_count, palette);
    }
    for (int k = 0; k < image.height; ++k) {
        const std::uint8_t* row = bits + k * stride;
        std::uint32_t* out = image.pixels + static_cast<std::ptrdiff_t>(k) * image.width;
        switch (dib.bit_count) {
        case 16:
            ConvertRow16(row, image.width, masks, out);
            break;
        case 24:
            ConvertRow24(row, image.width, out);
            break;
        default:
            ConvertIndexedRow(row, image.width, dib.bit_count, palette, out);
            break;
        }
    }
}

}  // namespace

int ConvertDibToImage32(Image32& image, const void* info, std::size_t info_size, const void* bits,
                        std::size_t bits_size)
{
    const DibInfo dib = ReadDibInfo(info, info_size);
    const std::int64_t stride = DibStride(dib.width, dib.bit_count);
    const bool has_pixels = dib.width > 0 && dib.height > 0 && stride != 0;
    // A pixel block too short for its rows is refused before any memory is
    // taken for the picture: its header may claim any size. (Dividing, as
    // stride x height may not fit 64 bits.)
    if (has_pixels && (!bits || static_cast<std::uint64_t>(stride) > bits_size / dib.height)) {
        image.Release();
        image.Reset();
        return 0;
    }
    if (!image.Create(dib.width, dib.height) || !has_pixels) {
        return 0;
    }
    if (dib.bit_count == 32) {
        // Rows of 32-bit pixels carry no padding: the whole block is one run.
        std::memcpy(image.pixels, bits, static_cast<std::size_t>(stride * dib.height));
    } else {
        ConvertRows(image, dib, info, info_size, static_cast<const std::uint8_t*>(bits), stride);
    }
    return 1;
}
