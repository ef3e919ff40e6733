// The portable imaging work on a 1920 x 1080 picture, as ratios to one
// memcpy of the picture's 32-bit pixels: the conversion of a 24-bit DIB and
// the screen surface's clear and copy on a plain buffer. Lines indented under
// a figure, with no goal, show where its time goes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/imaging_timing.h"
#include "imaging/dib_conversion.h"
#include "imaging/image32.h"
#include "imaging/surface_pixels.h"

namespace {

std::vector<std::uint8_t> Dib24Info()
{
    std::vector<std::uint8_t> info(40, 0);
    const std::uint32_t header_size = 40;
    const std::int32_t width = kBenchWidth;
    const std::int32_t height = kBenchHeight;
    const std::uint16_t planes = 1;
    const std::uint16_t bit_count = 24;
    std::memcpy(&info[0], &header_size, 4);
    std::memcpy(&info[4], &width, 4);
    std::memcpy(&info[8], &height, 4);
    std::memcpy(&info[12], &planes, 2);
    std::memcpy(&info[14], &bit_count, 2);
    return info;
}

}  // namespace

int main()
{
    const std::vector<std::uint8_t> info = Dib24Info();
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(kBenchWidth) * 3 * kBenchHeight);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        bits[i] = static_cast<std::uint8_t>(i * 31);
    }
    // The image keeps its block from one conversion to the next, as an
    // image that is converted into again does. For comparison (no goal): a
    // new image each time, whose fresh block costs a page fault per page.
    Image32 picture;
    ReportRatio("ConvertDibToImage32 from 24 bits", 1.5,
                [&] { ConvertDibToImage32(picture, info.data(), info.size(), bits.data(), bits.size()); });
    ReportRatio("  the same into a new Image32 each time", 0, [&] {
        Image32 fresh;
        ConvertDibToImage32(fresh, info.data(), info.size(), bits.data(), bits.size());
    });

    const int stride = (kBenchWidth * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> surface(static_cast<std::size_t>(stride) * kBenchHeight);
    std::vector<std::int32_t> row_offsets(kBenchHeight);
    for (int r = 0; r < kBenchHeight; ++r) {
        row_offsets[r] = r * stride;
    }
    ReportRatio("surface clear + copy from Image32 (pixel work)", 2.0, [&] {
        ClearSurfacePixels(surface.data(), row_offsets.data(), kBenchWidth, kBenchHeight, 0, 0, 0);
        CopyImage32ToSurface(surface.data(), row_offsets.data(), kBenchWidth, kBenchHeight, picture.pixels);
    });
    return 0;
}
