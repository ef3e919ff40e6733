#include "spi/image/pnm_decoder.h"

#include "plugins/susie_result.h"
#include "spi/decode/picture_decoder.h"

#include <cstdlib>
#include <cstring>

namespace {

// A header is the magic number, then width, height and (but for bitmaps)
// maxval as decimal numbers, separated by white space, where a comment ("#"
// to the end of its line) counts as white space. In a binary file one white
// space character (or a comment with its line end) ends the header and the
// raster follows; a plain file's raster is more numbers (a bitmap's digits
// need no separation).
const unsigned kMaxMaxval = 65535;

struct PnmLayout {
    int width;
    int height;
    unsigned maxval;  // 1 for bitmaps
    int channels;  // 1 or 3
    bool plain;
    bool bitmap;
    std::size_t raster_at;
};

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Steps over white space and comments; a comment that runs to the end of the
// data leaves the reader there.
void SkipSpace(const unsigned char* data, std::size_t size, std::size_t* at)
{
    std::size_t p = *at;
    while (p < size) {
        if (IsSpace(data[p])) {
            ++p;
        } else if (data[p] == '#') {
            while (p < size && data[p] != '\n' && data[p] != '\r')
                ++p;
        } else {
            break;
        }
    }
    *at = p;
}

// A decimal number after white space, held at `ceiling` when it is larger
// (a size of ten digits is only too large, never a wrapped one); false when
// no digit comes.
bool ReadNumber(const unsigned char* data, std::size_t size, std::size_t* at, unsigned long ceiling,
                unsigned long* value)
{
    SkipSpace(data, size, at);
    std::size_t p = *at;
    if (p >= size || !IsDigit(data[p]))
        return false;
    unsigned long number = 0;
    for (; p < size && IsDigit(data[p]); ++p) {
        number = number * 10 + (data[p] - '0');
        if (number > ceiling)
            number = ceiling;
    }
    *at = p;
    *value = number;
    return true;
}

int ReadLayout(const unsigned char* data, std::size_t size, PnmLayout* layout)
{
    if (!SniffPnm(data, size))
        return SusieBrokenData;
    const int kind = data[1] - '0';
    PnmLayout out{};
    out.plain = kind <= 3;
    out.bitmap = kind == 1 || kind == 4;
    out.channels = kind == 3 || kind == 6 ? 3 : 1;
    // A side beyond the limit is held just past it, to be refused as too
    // large.
    const unsigned long side_ceiling = static_cast<unsigned long>(kMaxPictureSide) + 1;
    std::size_t at = 2;
    unsigned long width = 0;
    unsigned long height = 0;
    unsigned long maxval = 1;
    if (!ReadNumber(data, size, &at, side_ceiling, &width) || !ReadNumber(data, size, &at, side_ceiling, &height))
        return SusieBrokenData;
    if (!out.bitmap && !ReadNumber(data, size, &at, kMaxMaxval + 1, &maxval))
        return SusieBrokenData;
    if (width == 0 || height == 0 || maxval == 0 || maxval > kMaxMaxval)
        return SusieBrokenData;
    if (!out.plain) {
        if (at >= size)
            return SusieBrokenData;
        if (data[at] == '#') {
            while (at < size && data[at] != '\n' && data[at] != '\r')
                ++at;
            if (at >= size)
                return SusieBrokenData;
        } else if (!IsSpace(data[at])) {
            return SusieBrokenData;
        }
        ++at;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.maxval = static_cast<unsigned>(maxval);
    out.raster_at = at;
    *layout = out;
    return SusieSuccess;
}

bool BeyondLimits(const PnmLayout& layout)
{
    return layout.width > kMaxPictureSide || layout.height > kMaxPictureSide ||
           static_cast<long long>(layout.width) * layout.height > kMaxPicturePixels;
}

// Each sample from 0 to maxval as 8 bits, rounded.
unsigned char* ScaleTable(unsigned maxval)
{
    unsigned char* table = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(maxval) + 1));
    if (table == nullptr)
        return nullptr;
    for (unsigned long v = 0; v <= maxval; ++v)
        table[v] = static_cast<unsigned char>((v * 255 + maxval / 2) / maxval);
    return table;
}

// A binary bitmap: rows of whole bytes, the first pixel in the top bit.
int ReadBinaryBitmap(const unsigned char* data, std::size_t size, const PnmLayout& layout, unsigned char* out)
{
    const std::size_t row_bytes = (static_cast<std::size_t>(layout.width) + 7) / 8;
    if (row_bytes * layout.height > size - layout.raster_at)
        return SusieBrokenData;
    const unsigned char* in = data + layout.raster_at;
    for (int y = 0; y < layout.height; ++y, in += row_bytes) {
        for (int x = 0; x < layout.width; ++x)
            *out++ = (in[x / 8] >> (7 - x % 8) & 1) != 0 ? 0 : 255;
    }
    return SusieSuccess;
}

int ReadBinarySamples(const unsigned char* data, std::size_t size, const PnmLayout& layout, unsigned char* out)
{
    const std::size_t count = static_cast<std::size_t>(layout.width) * layout.height * layout.channels;
    const std::size_t sample_bytes = layout.maxval > 255 ? 2 : 1;
    if (count * sample_bytes > size - layout.raster_at)
        return SusieBrokenData;
    const unsigned char* in = data + layout.raster_at;
    if (layout.maxval == 255) {
        std::memcpy(out, in, count);
        return SusieSuccess;
    }
    unsigned char* table = ScaleTable(layout.maxval);
    if (table == nullptr)
        return SusieOutOfMemory;
    const unsigned maxval = layout.maxval;
    if (sample_bytes == 2) {
        for (std::size_t i = 0; i < count; ++i, in += 2) {
            const unsigned v = static_cast<unsigned>(in[0]) << 8 | in[1];
            out[i] = table[v < maxval ? v : maxval];
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned v = in[i];
            out[i] = table[v < maxval ? v : maxval];
        }
    }
    std::free(table);
    return SusieSuccess;
}

// A plain raster: a bitmap's digits 0 and 1, or numbers up to maxval (a
// larger one, however many digits it has, taken as maxval).
int ReadPlainSamples(const unsigned char* data, std::size_t size, const PnmLayout& layout, unsigned char* out)
{
    const std::size_t count = static_cast<std::size_t>(layout.width) * layout.height * layout.channels;
    std::size_t at = layout.raster_at;
    if (layout.bitmap) {
        for (std::size_t i = 0; i < count; ++i) {
            SkipSpace(data, size, &at);
            if (at >= size || (data[at] != '0' && data[at] != '1'))
                return SusieBrokenData;
            out[i] = data[at++] == '1' ? 0 : 255;
        }
        return SusieSuccess;
    }
    unsigned char* table = ScaleTable(layout.maxval);
    if (table == nullptr)
        return SusieOutOfMemory;
    int result = SusieSuccess;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned long v = 0;
        if (!ReadNumber(data, size, &at, layout.maxval, &v)) {
            result = SusieBrokenData;
            break;
        }
        out[i] = table[v];
    }
    std::free(table);
    return result;
}

// Whether the data after the header can hold the raster at all: its fewest
// bytes, so that a header claiming a large picture over a few bytes is
// refused before its block is taken.
bool RasterFits(const PnmLayout& layout, std::size_t size)
{
    const std::size_t pixels = static_cast<std::size_t>(layout.width) * layout.height;
    const std::size_t samples = pixels * layout.channels;
    std::size_t fewest = samples;
    if (layout.plain && !layout.bitmap)
        fewest = 2 * samples - 1;
    else if (!layout.plain && layout.bitmap)
        fewest = (static_cast<std::size_t>(layout.width) + 7) / 8 * layout.height;
    else if (!layout.plain && layout.maxval > 255)
        fewest = 2 * samples;
    return fewest <= size - layout.raster_at;
}

}  // namespace

bool SniffPnm(const unsigned char* data, std::size_t size)
{
    return size >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' && (IsSpace(data[2]) || data[2] == '#');
}

int ReadPnmHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    PnmLayout layout;
    const int result = ReadLayout(data, size, &layout);
    if (result != SusieSuccess)
        return result;
    *header = {layout.width, layout.height, 24};
    return SusieSuccess;
}

int DecodePnm(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile*, StoredPicture* picture)
{
    PnmLayout layout;
    int result = ReadLayout(data, size, &layout);
    if (result != SusieSuccess)
        return result;
    if (BeyondLimits(layout))
        return SusieOutOfMemory;
    if (!RasterFits(layout, size))
        return SusieBrokenData;
    unsigned char* pixels = AllocatePixels(layout.width, layout.height, layout.channels);
    if (pixels == nullptr)
        return SusieOutOfMemory;
    if (layout.plain)
        result = ReadPlainSamples(data, size, layout, pixels);
    else if (layout.bitmap)
        result = ReadBinaryBitmap(data, size, layout, pixels);
    else
        result = ReadBinarySamples(data, size, layout, pixels);
    if (result != SusieSuccess) {
        std::free(pixels);
        return result;
    }
    *picture = {pixels, layout.width, layout.height, layout.channels};
    return SusieSuccess;
}
