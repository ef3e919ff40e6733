#include "imaging/dib_shrink.h"

#include <stb_image_resize.h>

#include <cstring>
#include <memory>
#include <new>

#include "imaging/cubic_shrink.h"
#include "imaging/dib_alpha.h"
#include "imaging/dib_conversion.h"
#include "imaging/dib_info.h"

namespace {

// Three-byte results widened to the image's pixels, every one opaque.
void WidenRows(const std::uint8_t* narrow, std::uint32_t* out, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t* const p = narrow + i * 3;
        out[i] = 0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
}

void Empty(Image32& image)
{
    image.Release();
    image.Reset();
}

// The source of a 24- or 32-bit DIB whose block has been checked to hold its
// rows; stb's row offsets are int, so the rows must lie within 2^31 bytes.
int DirectSource(const DibInfo& dib, std::int64_t stride, const void* info, std::size_t info_size, const void* bits,
                 std::size_t bits_size, ShrinkSource& source)
{
    if (stride * dib.height > INT32_MAX) {
        return 0;
    }
    const int channels = dib.bit_count / 8;
    const int alpha = channels == 4 && DibCarriesAlpha(info, info_size, bits, bits_size) ? 3 : -1;
    source = ShrinkSource{
        static_cast<const std::uint8_t*>(bits), dib.width, dib.height, static_cast<int>(stride), channels, alpha};
    return 1;
}

}  // namespace

int ShrinkRows(const ShrinkSource& source, Image32& image, int first_row, int row_count)
{
    if (row_count <= 0) {
        return 1;
    }
    if (source.alpha_channel < 0) {
        return CubicShrinkRows(source, image, first_row, row_count);
    }
    // The band is the part of the source that maps onto its rows; stb reads
    // the rows around it that the filter reaches, so bands join seamlessly.
    const float top = static_cast<float>(first_row) / static_cast<float>(image.height);
    const float bottom = static_cast<float>(first_row + row_count) / static_cast<float>(image.height);
    std::uint32_t* const out = image.pixels + static_cast<std::ptrdiff_t>(first_row) * image.width;
    const std::int64_t count = std::int64_t{row_count} * image.width;
    std::unique_ptr<std::uint8_t[]> narrow;
    std::uint8_t* target = reinterpret_cast<std::uint8_t*>(out);
    if (source.channels == 3) {
        narrow.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(count * 3)]);
        if (!narrow) {
            return 0;
        }
        target = narrow.get();
    }
    const int done =
        stbir_resize_region(source.rows, source.width, source.height, source.stride, target, image.width, row_count,
                            image.width * source.channels, STBIR_TYPE_UINT8, source.channels, source.alpha_channel, 0,
                            STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM, STBIR_FILTER_CATMULLROM,
                            STBIR_COLORSPACE_SRGB, nullptr, 0.0f, top, 1.0f, bottom);
    if (done && narrow) {
        WidenRows(narrow.get(), out, count);
    }
    return done;
}

int ShrinkInOneBand(const ShrinkSource& source, Image32& image)
{
    return ShrinkRows(source, image, 0, image.height);
}

int ShrinkDibToImage32(Image32& image, const void* info, std::size_t info_size, const void* bits, std::size_t bits_size,
                       int width, int height, ShrinkRunner run)
{
    const DibInfo dib = ReadDibInfo(info, info_size);
    const std::int64_t stride = DibStride(dib.width, dib.bit_count);
    // The same refusals as the conversion's, before any memory is taken.
    if (dib.width <= 0 || dib.height <= 0 || stride == 0 || width <= 0 || height <= 0 || width > dib.width ||
        height > dib.height || !bits || static_cast<std::uint64_t>(stride) > bits_size / dib.height) {
        Empty(image);
        return 0;
    }
    ShrinkSource source = {};
    Image32 converted;
    if (dib.bit_count == 24 || dib.bit_count == 32) {
        if (!DirectSource(dib, stride, info, info_size, bits, bits_size, source)) {
            Empty(image);
            return 0;
        }
    } else {
        // Palettes and 16-bit masks are the conversion's; such pictures are
        // rarely large, so the full-size copy is taken here.
        if (!ConvertDibToImage32(converted, info, info_size, bits, bits_size) ||
            std::int64_t{dib.width} * 4 * dib.height > INT32_MAX) {
            Empty(image);
            return 0;
        }
        source = ShrinkSource{
            reinterpret_cast<const std::uint8_t*>(converted.pixels), dib.width, dib.height, dib.width * 4, 4, -1};
    }
    if (!image.Create(width, height) || !run(source, image)) {
        Empty(image);
        return 0;
    }
    return 1;
}
