#include "imaging/cubic_shrink.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// Catmull-Rom: the interpolating cubic, reaching two samples each way.
double CatmullRom(double x)
{
    x = std::fabs(x);
    if (x < 1.0) {
        return (1.5 * x - 2.5) * x * x + 1.0;
    }
    if (x < 2.0) {
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    }
    return 0.0;
}

double SrgbToLinear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double v)
{
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// The two transfer tables, made once: 8-bit sRGB to 16-bit linear light and
// back. Statics of a function start safely on whichever thread comes first.
struct TransferTables {
    std::uint16_t to_linear[256];
    std::uint8_t to_srgb[65536];
    TransferTables()
    {
        for (int i = 0; i < 256; ++i) {
            to_linear[i] = static_cast<std::uint16_t>(std::lround(SrgbToLinear(i / 255.0) * 65535.0));
        }
        for (int i = 0; i < 65536; ++i) {
            to_srgb[i] = static_cast<std::uint8_t>(std::lround(LinearToSrgb(i / 65535.0) * 255.0));
        }
    }
};

const TransferTables& Tables()
{
    static const TransferTables tables;
    return tables;
}

// One band's working rows: a ring of source rows in linear light, each
// tagged with the source row it holds, and the sums of one output row.
struct BandRows {
    std::unique_ptr<std::uint16_t[]> ring;
    std::unique_ptr<int[]> ring_rows;
    std::unique_ptr<std::int32_t[]> sums;
    int ring_size = 0;
};

void Linearize(const ShrinkSource& source, int y, std::uint16_t* out)
{
    const std::uint16_t* const to_linear = Tables().to_linear;
    const std::uint8_t* const row = source.rows + static_cast<std::ptrdiff_t>(y) * source.stride;
    for (int x = 0; x < source.width; ++x) {
        const std::uint8_t* const p = row + static_cast<std::ptrdiff_t>(x) * source.channels;
        out[x * 3] = to_linear[p[0]];
        out[x * 3 + 1] = to_linear[p[1]];
        out[x * 3 + 2] = to_linear[p[2]];
    }
}

// Plain loops over whole rows, which the compiler turns into vector code.
void AddWeighted(std::int32_t* sums, const std::uint16_t* row, std::int32_t weight, std::ptrdiff_t count)
{
    for (std::ptrdiff_t k = 0; k < count; ++k) {
        sums[k] += weight * row[k];
    }
}

std::uint8_t ToSrgb(std::int32_t sum)
{
    const std::int32_t value = (sum + kWeightOne / 2) >> kWeightBits;
    return Tables().to_srgb[std::clamp(value, 0, 65535)];
}

}  // namespace

CubicTaps MakeCubicTaps(int source_size, int target_size)
{
    CubicTaps taps;
    const double scale = static_cast<double>(source_size) / target_size;
    const double reach = 2.0 * scale;
    taps.most = static_cast<int>(std::ceil(2.0 * reach)) + 2;
    std::unique_ptr<double[]> raw(new (std::nothrow) double[taps.most]);
    if (!raw) {
        return CubicTaps();
    }
    taps.first.resize(target_size);
    taps.count.resize(target_size);
    taps.weights.assign(static_cast<std::size_t>(target_size) * taps.most, 0);
    for (int i = 0; i < target_size; ++i) {
        const double centre = (i + 0.5) * scale;
        const int low = static_cast<int>(std::floor(centre - reach));
        const int first = std::max(0, low);
        const int last = std::min(source_size - 1, low + taps.most - 1);
        std::fill(raw.get(), raw.get() + taps.most, 0.0);
        double total = 0.0;
        for (int j = low; j < low + taps.most; ++j) {
            const double weight = CatmullRom((j + 0.5 - centre) / scale);
            raw[std::clamp(j, first, last) - first] += weight;
            total += weight;
        }
        // Rounded to 14 bits; what rounding leaves over goes to the largest
        // weight, so a flat colour stays exactly that colour.
        std::int16_t* const w = taps.weights.data() + static_cast<std::ptrdiff_t>(i) * taps.most;
        int sum = 0;
        int largest = 0;
        for (int t = 0; t <= last - first; ++t) {
            w[t] = static_cast<std::int16_t>(std::lround(raw[t] / total * kWeightOne));
            sum += w[t];
            largest = w[t] > w[largest] ? t : largest;
        }
        w[largest] = static_cast<std::int16_t>(w[largest] + kWeightOne - sum);
        taps.first[i] = first;
        taps.count[i] = last - first + 1;
    }
    return taps;
}

std::int64_t CubicBandBytes(int source_width, int source_height, int target_height)
{
    const double scale = static_cast<double>(source_height) / target_height;
    const std::int64_t ring = static_cast<std::int64_t>(std::ceil(4.0 * scale)) + 2;
    return (ring * 2 + 4) * 3 * source_width;
}

int CubicShrinkRows(const ShrinkSource& source, Image32& image, int first_row, int row_count)
{
    if (row_count <= 0) {
        return 1;
    }
    const CubicTaps across = MakeCubicTaps(source.width, image.width);
    const CubicTaps down = MakeCubicTaps(source.height, image.height);
    if (across.first.empty() || down.first.empty()) {
        return 0;
    }
    // Down the columns first: each output row sums whole source rows, which
    // vectorizes, and only the summed row is then filtered across.
    const std::ptrdiff_t line = static_cast<std::ptrdiff_t>(source.width) * 3;
    BandRows rows;
    rows.ring_size = down.most;
    rows.ring.reset(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(line * rows.ring_size)]);
    rows.ring_rows.reset(new (std::nothrow) int[rows.ring_size]);
    rows.sums.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(line)]);
    if (!rows.ring || !rows.ring_rows || !rows.sums) {
        return 0;
    }
    std::fill(rows.ring_rows.get(), rows.ring_rows.get() + rows.ring_size, -1);
    std::int32_t* const sums = rows.sums.get();
    // Every pixel of such a source has the same fourth byte (0 in a 32-bit
    // DIB without alpha, 255 once converted), and the picture keeps it.
    const std::uint32_t alpha = source.channels == 4 ? std::uint32_t{source.rows[3]} << 24 : 0xFF000000u;
    for (int y = first_row; y < first_row + row_count; ++y) {
        std::fill(sums, sums + line, 0);
        const std::int16_t* const w = down.weights.data() + static_cast<std::ptrdiff_t>(y) * down.most;
        for (int t = 0; t < down.count[y]; ++t) {
            const int source_row = down.first[y] + t;
            const int slot = source_row % rows.ring_size;
            std::uint16_t* const linear = rows.ring.get() + slot * line;
            if (rows.ring_rows[slot] != source_row) {
                Linearize(source, source_row, linear);
                rows.ring_rows[slot] = source_row;
            }
            AddWeighted(sums, linear, w[t], line);
        }
        // Kept with the sign, as the lobes may ring past the range.
        for (std::ptrdiff_t k = 0; k < line; ++k) {
            sums[k] = (sums[k] + kWeightOne / 2) >> kWeightBits;
        }
        std::uint32_t* const out = image.pixels + static_cast<std::ptrdiff_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            const std::int32_t* const in = sums + across.first[x] * 3;
            const std::int16_t* const wx = across.weights.data() + static_cast<std::ptrdiff_t>(x) * across.most;
            std::int32_t b = 0;
            std::int32_t g = 0;
            std::int32_t r = 0;
            for (int t = 0; t < across.count[x]; ++t) {
                b += wx[t] * in[t * 3];
                g += wx[t] * in[t * 3 + 1];
                r += wx[t] * in[t * 3 + 2];
            }
            out[x] = alpha | std::uint32_t{ToSrgb(r)} << 16 | std::uint32_t{ToSrgb(g)} << 8 | ToSrgb(b);
        }
    }
    return 1;
}
