#include "spi/image/tga_decoder.h"

#include "plugins/susie_result.h"
#include "spi/decode/byte_order.h"
#include "spi/decode/picture_decoder.h"

#include <cstdlib>
#include <cstring>

namespace {

// The 18-byte header:
//   0 id length, 1 colour-map type (0 none, 1 present), 2 image type
//   (1 mapped, 2 true colour, 3 grey; +8 run-length coded), 3-4 first map
//   entry, 5-6 map length, 7 bits per map entry, 8-11 origin, 12-13 width,
//   14-15 height (little-endian), 16 bits per pixel, 17 descriptor (bits 0-3
//   alpha bits, 4 right to left, 5 top to bottom, 6-7 interleaving, always 0).
// The id, then the map, then the pixels follow.
const std::size_t kHeaderSize = 18;
const unsigned kRunLengthCoded = 8;
const unsigned kRightToLeft = 0x10;
const unsigned kTopToBottom = 0x20;

bool IsOneOf(unsigned value, const unsigned* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] == value)
            return true;
    }
    return false;
}

// How the stored pixels become the picture's: copied from 24 or 32 bits,
// grey as it is (with its alpha byte for 16 bits), or a pixel of 8 or 16
// bits looked up in a table (a colour map, or the 15/16-bit colours).
enum class PixelKind { Bgr24, Bgra32, Grey8, GreyAlpha16, Lookup8, Lookup16 };

struct TgaLayout {
    int width;
    int height;
    int pixel_bytes;  // stored, 1 to 4
    PixelKind kind;
    int channels;  // of the stored picture handed back
    bool run_length;
    bool right_to_left;
    bool top_to_bottom;
    bool has_alpha;
    bool mapped;
    unsigned map_first;  // index of the map's first entry
    unsigned map_length;
    unsigned map_entry_bits;
    std::size_t map_at;
    std::size_t pixels_at;
};

int EntryBytes(unsigned bits)
{
    return static_cast<int>((bits + 7) / 8);
}

int ReadLayout(const unsigned char* data, std::size_t size, TgaLayout* layout)
{
    if (!SniffTga(data, size))
        return SusieBrokenData;
    const unsigned type = data[2] & ~kRunLengthCoded;
    const unsigned bits = data[16];
    const unsigned descriptor = data[17];
    TgaLayout out{};
    out.width = static_cast<int>(LittleEndian16(data + 12));
    out.height = static_cast<int>(LittleEndian16(data + 14));
    out.pixel_bytes = EntryBytes(bits);
    out.run_length = (data[2] & kRunLengthCoded) != 0;
    out.right_to_left = (descriptor & kRightToLeft) != 0;
    out.top_to_bottom = (descriptor & kTopToBottom) != 0;
    out.map_first = LittleEndian16(data + 3);
    out.map_length = LittleEndian16(data + 5);
    out.map_entry_bits = data[7];
    out.map_at = kHeaderSize + data[0];
    const std::size_t map_size = static_cast<std::size_t>(out.map_length) * EntryBytes(out.map_entry_bits);
    out.pixels_at = out.map_at + map_size;
    if (type == 1) {
        // 8-bit map entries are not among the format's colours.
        if (out.map_entry_bits == 8)
            return SusieBrokenData;
        out.kind = bits == 8 ? PixelKind::Lookup8 : PixelKind::Lookup16;
        out.mapped = true;
        out.has_alpha = out.map_entry_bits == 32;
    } else if (type == 2) {
        if (bits == 24 || bits == 32) {
            out.kind = bits == 24 ? PixelKind::Bgr24 : PixelKind::Bgra32;
            out.has_alpha = bits == 32;
        } else if (bits == 15 || bits == 16) {
            out.kind = PixelKind::Lookup16;
            out.has_alpha = bits == 16 && (descriptor & 0x0F) != 0;
        } else {
            return SusieBrokenData;
        }
    } else {
        if (bits != 8 && bits != 16)
            return SusieBrokenData;
        out.kind = bits == 8 ? PixelKind::Grey8 : PixelKind::GreyAlpha16;
        out.has_alpha = bits == 16;
    }
    if (out.kind == PixelKind::Grey8 || out.kind == PixelKind::GreyAlpha16)
        out.channels = out.has_alpha ? 2 : 1;
    else
        out.channels = out.has_alpha ? 4 : 3;
    if (out.pixels_at > size)
        return SusieBrokenData;
    *layout = out;
    return SusieSuccess;
}

// 5 bits widened as Pillow and ImageMagick widen them (255 / 31, rounded
// down).
unsigned char Widen5(unsigned value)
{
    return static_cast<unsigned char>(value * 255 / 31);
}

// One 15/16-bit colour (x rrrrr ggggg bbbbb, little-endian) as `channels`
// bytes at red/green/blue offsets, alpha last.
void PutPacked16(unsigned value, bool alpha, int channels, int red, int blue, unsigned char* out)
{
    out[red] = Widen5(value >> 10 & 31);
    out[1] = Widen5(value >> 5 & 31);
    out[blue] = Widen5(value & 31);
    if (channels == 4)
        out[3] = !alpha || (value & 0x8000) != 0 ? 255 : 0;
}

// Where the picture's pixels go: `channels` bytes each, red at `red` and
// blue at `blue` (0 and 2 for the stored picture, 2 and 0 for a DIB, whose
// rows are padded).
struct OutputLayout {
    int channels;
    int red;
    int blue;
    std::size_t padding;  // zero bytes after each row
};

// The table that an 8- or 16-bit pixel is looked up in, `entries` entries
// of the output's channels: the colour map (an index outside it opaque
// black), the 15/16-bit colours, or for a DIB the grey levels.
unsigned char* BuildTable(const unsigned char* data, const TgaLayout& layout, const OutputLayout& output,
                          std::size_t entries)
{
    const int channels = output.channels;
    unsigned char* table = static_cast<unsigned char*>(std::malloc(entries * channels));
    if (table == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < entries; ++i) {
        unsigned char* out = table + i * channels;
        if (layout.kind == PixelKind::Grey8) {
            std::memset(out, static_cast<int>(i), channels);
            continue;
        }
        if (!layout.mapped) {
            PutPacked16(static_cast<unsigned>(i), layout.has_alpha, channels, output.red, output.blue, out);
            continue;
        }
        std::memset(out, 0, channels);
        if (channels == 4)
            out[3] = 255;
        if (i < layout.map_first || i - layout.map_first >= layout.map_length)
            continue;
        const int entry_bytes = EntryBytes(layout.map_entry_bits);
        const unsigned char* entry = data + layout.map_at + (i - layout.map_first) * entry_bytes;
        if (entry_bytes == 2) {
            PutPacked16(LittleEndian16(entry), false, channels, output.red, output.blue, out);
        } else {
            out[output.red] = entry[2];
            out[1] = entry[1];
            out[output.blue] = entry[0];
            if (channels == 4)
                out[3] = entry_bytes == 4 ? entry[3] : 255;
        }
    }
    return table;
}

// Copies `count` pixels of `Bytes` bytes, each the same one.
template <int Bytes>
void Repeat(const unsigned char* pixel, int count, unsigned char* out)
{
    for (int i = 0; i < count; ++i, out += Bytes)
        std::memcpy(out, pixel, Bytes);
}

// The run-length packets: a byte whose top bit says run (one pixel, repeated)
// or raw (pixels as they are), its low seven bits the count less one. A
// packet may go on into the next row, as writers make them. A copy of the
// reader at a row's start reads that row again.
struct RunReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    int pixel_bytes;
    unsigned left;  // pixels the current packet still holds
    bool repeat;
    std::size_t pixel_at;  // the repeated pixel's bytes

    // Steps over the next `count` stored pixels, into `row` unless it is
    // none; false when the data ends first.
    bool Take(unsigned char* row, int count)
    {
        const std::size_t bytes = static_cast<std::size_t>(pixel_bytes);
        while (count > 0) {
            if (left == 0) {
                if (at >= size)
                    return false;
                const unsigned header = data[at++];
                left = (header & 0x7F) + 1;
                repeat = (header & 0x80) != 0;
                if (repeat) {
                    if (size - at < bytes)
                        return false;
                    pixel_at = at;
                    at += bytes;
                }
            }
            const int taken = static_cast<int>(left) < count ? static_cast<int>(left) : count;
            const std::size_t span = static_cast<std::size_t>(taken) * bytes;
            if (repeat) {
                if (row != nullptr)
                    RepeatPixel(data + pixel_at, taken, row);
            } else {
                if (size - at < span)
                    return false;
                if (row != nullptr)
                    std::memcpy(row, data + at, span);
                at += span;
            }
            if (row != nullptr)
                row += span;
            left -= static_cast<unsigned>(taken);
            count -= taken;
        }
        return true;
    }

    void RepeatPixel(const unsigned char* pixel, int count, unsigned char* out) const
    {
        switch (pixel_bytes) {
        case 1:
            std::memset(out, *pixel, static_cast<std::size_t>(count));
            return;
        case 2:
            Repeat<2>(pixel, count, out);
            return;
        case 3:
            Repeat<3>(pixel, count, out);
            return;
        default:
            Repeat<4>(pixel, count, out);
            return;
        }
    }
};

// Where each stored row's packets begin: the whole stream is walked once
// (which also finds a stream that ends early before any row is written), so
// that the rows can then be unpacked in any order. None when memory runs
// out; `complete` false when the data ends before the last pixel.
RunReader* FindRowStarts(const unsigned char* data, std::size_t size, const TgaLayout& layout, bool* complete)
{
    RunReader* starts = static_cast<RunReader*>(std::malloc(sizeof(RunReader) * layout.height));
    if (starts == nullptr)
        return nullptr;
    RunReader runs{data, size, layout.pixels_at, layout.pixel_bytes, 0, false, 0};
    *complete = true;
    for (int row = 0; row < layout.height && *complete; ++row) {
        starts[row] = runs;
        *complete = runs.Take(nullptr, layout.width);
    }
    return starts;
}

// Pixels of `IndexBytes` (little-endian) looked up in a table of `Channels`
// bytes an entry; the sizes are fixed so that each copy is a few moves.
template <int Channels, int IndexBytes>
void LookUp(const unsigned char* table, const unsigned char* in, int width, unsigned char* out, std::ptrdiff_t step)
{
    for (int x = 0; x < width; ++x, in += IndexBytes, out += step) {
        const std::size_t index = IndexBytes == 1 ? in[0] : LittleEndian16(in);
        std::memcpy(out, table + index * Channels, Channels);
    }
}

// One stored row of `width` pixels into the output row `out`, from its
// left end or (right to left) its right end.
void ConvertRow(const TgaLayout& layout, const OutputLayout& output, const unsigned char* table,
                const unsigned char* in, int width, unsigned char* out)
{
    const int channels = output.channels;
    std::ptrdiff_t step = channels;
    if (layout.right_to_left) {
        out += static_cast<std::ptrdiff_t>(width - 1) * channels;
        step = -step;
    }
    switch (layout.kind) {
    case PixelKind::Bgr24:
        if (output.blue == 0 && channels == 3 && !layout.right_to_left) {
            std::memcpy(out, in, static_cast<std::size_t>(width) * 3);
            return;
        }
        for (int x = 0; x < width; ++x, in += 3, out += step) {
            out[output.blue] = in[0];
            out[1] = in[1];
            out[output.red] = in[2];
        }
        return;
    case PixelKind::Bgra32:
        for (int x = 0; x < width; ++x, in += 4, out += step) {
            out[output.blue] = in[0];
            out[1] = in[1];
            out[output.red] = in[2];
            out[3] = in[3];
        }
        return;
    case PixelKind::Grey8:
        if (!layout.right_to_left) {
            std::memcpy(out, in, static_cast<std::size_t>(width));
            return;
        }
        for (int x = 0; x < width; ++x, out += step)
            *out = in[x];
        return;
    case PixelKind::GreyAlpha16:
        for (int x = 0; x < width; ++x, in += 2, out += step) {
            out[0] = in[0];
            out[1] = in[1];
        }
        return;
    case PixelKind::Lookup8:
        if (channels == 3)
            LookUp<3, 1>(table, in, width, out, step);
        else
            LookUp<4, 1>(table, in, width, out, step);
        return;
    case PixelKind::Lookup16:
        if (channels == 3)
            LookUp<3, 2>(table, in, width, out, step);
        else
            LookUp<4, 2>(table, in, width, out, step);
        return;
    }
}

// Every stored row in its place: the picture's row y (from the top) at
// out + y * stride (stride negative for a DIB's bottom-up rows), each row
// written once `gate` (which may be none) lets it. The rows are written
// from the picture's top down whatever the file's order, which is the
// order in which the gate of a DIB's block lets them.
int DecodeRows(const unsigned char* data, std::size_t size, const TgaLayout& layout, const OutputLayout& output,
               const WriteGate* gate, unsigned char* out, std::ptrdiff_t stride)
{
    const std::size_t row_bytes = static_cast<std::size_t>(layout.width) * layout.pixel_bytes;
    if (!layout.run_length && row_bytes * layout.height > size - layout.pixels_at)
        return SusieBrokenData;
    PixelKind kind = layout.kind;
    if (kind == PixelKind::Grey8 && output.channels != 1)
        kind = PixelKind::Lookup8;
    unsigned char* table = nullptr;
    if (kind == PixelKind::Lookup8 || kind == PixelKind::Lookup16) {
        table = BuildTable(data, layout, output, kind == PixelKind::Lookup8 ? 256 : 65536);
        if (table == nullptr)
            return SusieOutOfMemory;
    }
    unsigned char* run_row = nullptr;
    if (layout.run_length) {
        run_row = static_cast<unsigned char*>(std::malloc(row_bytes));
        if (run_row == nullptr) {
            std::free(table);
            return SusieOutOfMemory;
        }
    }
    TgaLayout converted = layout;
    converted.kind = kind;
    RunReader* starts = nullptr;
    if (layout.run_length) {
        bool complete = false;
        starts = FindRowStarts(data, size, layout, &complete);
        if (starts == nullptr || !complete) {
            const int result = starts == nullptr ? SusieOutOfMemory : SusieBrokenData;
            std::free(starts);
            std::free(run_row);
            std::free(table);
            return result;
        }
    }
    const std::size_t written = static_cast<std::size_t>(layout.width) * output.channels;
    for (int y = 0; y < layout.height; ++y) {
        const int stored = layout.top_to_bottom ? y : layout.height - 1 - y;
        const unsigned char* in = run_row;
        if (layout.run_length) {
            // The walk above has read these packets once, so they hold.
            RunReader runs = starts[stored];
            runs.Take(run_row, layout.width);
        } else {
            in = data + layout.pixels_at + stored * row_bytes;
        }
        unsigned char* const row = out + y * stride;
        PassWriteGate(gate, row);
        ConvertRow(converted, output, table, in, layout.width, row);
        std::memset(row + written, 0, output.padding);
    }
    std::free(starts);
    std::free(run_row);
    std::free(table);
    return SusieSuccess;
}

bool BeyondLimits(const TgaLayout& layout)
{
    return layout.width > kMaxPictureSide || layout.height > kMaxPictureSide ||
           static_cast<long long>(layout.width) * layout.height > kMaxPicturePixels;
}

// Whether the data after the map can hold the pixels at all (run-length
// packets cover at most 128 pixels each), so that a header claiming a large
// picture over a few bytes is refused before its block is taken.
bool PixelsFit(const TgaLayout& layout, std::size_t size)
{
    const std::size_t pixels = static_cast<std::size_t>(layout.width) * layout.height;
    const std::size_t fewest =
        layout.run_length ? (pixels + 127) / 128 * (1 + layout.pixel_bytes) : pixels * layout.pixel_bytes;
    return fewest <= size - layout.pixels_at;
}

}  // namespace

// Without a colour map the map fields must be zero, which keeps random data
// from passing for a picture.
bool SniffTga(const unsigned char* data, std::size_t size)
{
    if (size < kHeaderSize)
        return false;
    const unsigned map_type = data[1];
    const unsigned image_type = data[2];
    const unsigned pixel_bits = data[16];
    const unsigned descriptor = data[17];
    static const unsigned kEntryBits[] = {8, 15, 16, 24, 32};
    static const unsigned kPixelBits[] = {8, 15, 16, 24, 32};
    if (LittleEndian16(data + 12) == 0 || LittleEndian16(data + 14) == 0 || (descriptor & 0xC0) != 0 || (descriptor & 0x0F) > 8)
        return false;
    if (map_type == 1) {
        return (image_type == 1 || image_type == 9) && IsOneOf(data[7], kEntryBits, 5) &&
               (pixel_bits == 8 || pixel_bits == 16) && LittleEndian16(data + 5) != 0;
    }
    static const unsigned char kNoMap[5] = {0, 0, 0, 0, 0};
    return map_type == 0 && (image_type == 2 || image_type == 3 || image_type == 10 || image_type == 11) &&
           std::memcmp(data + 3, kNoMap, 5) == 0 && IsOneOf(pixel_bits, kPixelBits, 5);
}

int ReadTgaHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    TgaLayout layout;
    const int result = ReadLayout(data, size, &layout);
    if (result != SusieSuccess)
        return result;
    *header = {layout.width, layout.height, layout.has_alpha ? 32 : 24};
    return SusieSuccess;
}

int DecodeTga(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile*, StoredPicture* picture)
{
    TgaLayout layout;
    int result = ReadLayout(data, size, &layout);
    if (result != SusieSuccess)
        return result;
    if (BeyondLimits(layout))
        return SusieOutOfMemory;
    if (!PixelsFit(layout, size))
        return SusieBrokenData;
    unsigned char* pixels = AllocatePixels(layout.width, layout.height, layout.channels);
    if (pixels == nullptr)
        return SusieOutOfMemory;
    const OutputLayout output{layout.channels, 0, 2, 0};
    result = DecodeRows(data, size, layout, output, nullptr, pixels,
                        static_cast<std::ptrdiff_t>(layout.width) * layout.channels);
    if (result != SusieSuccess) {
        std::free(pixels);
        return result;
    }
    *picture = {pixels, layout.width, layout.height, layout.channels};
    return SusieSuccess;
}

int DecodeTgaToDib(const unsigned char* data, std::size_t size, bool, const ProgressHook*, const WriteGate* gate,
                   int width, int height, unsigned char* bits, std::size_t stride)
{
    TgaLayout layout;
    const int result = ReadLayout(data, size, &layout);
    if (result != SusieSuccess)
        return result;
    if (layout.width != width || layout.height != height || layout.has_alpha || !PixelsFit(layout, size))
        return SusieBrokenData;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    const OutputLayout output{3, 2, 0, stride - row_bytes};
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(stride);
    return DecodeRows(data, size, layout, output, gate, bits + (height - 1) * step, -step);
}
