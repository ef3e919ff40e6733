#include "spi/image/bmp_decoder.h"

#include "plugins/susie_result.h"
#include "spi/decode/byte_order.h"
#include "spi/decode/picture_decoder.h"

#include <cstdint>
#include <cstring>

namespace {

// The file header, little-endian: 0 "BM", 2 file size, 6 reserved, 10 the
// offset of the pixels. At 14 the bitmap header:
//   core (12 bytes): 4 width, 6 height (16 bits each), 8 planes, 10 bits a
//     pixel; a palette of 2^bits entries of 3 bytes (blue, green, red).
//   info (40 and more): 4 width, 8 height (32 bits, signed; negative for
//     rows top-down), 12 planes, 14 bits, 16 compression, 20 image size,
//     24 and 28 resolution, 32 colours used (0: 2^bits), 36 colours
//     important; 40 red, 44 green, 48 blue masks (52 bytes and more), 52
//     alpha mask (56 and more); then the colour space (108) and the
//     rendering intent and profile (124). Palette entries have 4 bytes
//     (blue, green, red, 0). A header too short to hold its masks is
//     followed by them.
// Uncompressed rows are padded to 4 bytes, bottom-up unless the height is
// negative.
const std::size_t kFileHeaderSize = 14;
const std::size_t kCoreHeaderSize = 12;
const std::uint32_t kRgb = 0;
const std::uint32_t kRle8 = 1;
const std::uint32_t kRle4 = 2;
const std::uint32_t kBitFields = 3;
const std::uint32_t kAlphaBitFields = 6;
const int kRed = 0;
const int kGreen = 1;
const int kBlue = 2;
const int kAlpha = 3;

struct BmpLayout {
    int width;
    int height;
    bool top_down;
    int bits;
    std::uint32_t compression;
    std::uint32_t masks[4];  // red, green, blue, alpha; 0 for a channel the file lacks
    std::size_t palette_at;
    std::size_t palette_entries;  // those within the file
    std::size_t entry_size;
    std::size_t pixels_at;
    std::size_t stride;  // of an uncompressed row
};

bool IsOneOf(int value, const int* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] == value)
            return true;
    }
    return false;
}

// Which masks the compression and bits call for: BI_BITFIELDS gives red,
// green and blue, and alpha from a header that holds an alpha mask;
// BI_ALPHABITFIELDS gives all four. Plain 16 and 32 bits are 5-5-5 and
// 8-8-8 without alpha; the palette follows the masks.
int ReadMasks(const unsigned char* data, std::size_t size, std::size_t header_size, BmpLayout* layout)
{
    const unsigned char* const header = data + kFileHeaderSize;
    std::size_t after = kFileHeaderSize + header_size;
    if (layout->compression == kRgb) {
        if (layout->bits == 16) {
            layout->masks[kRed] = 0x7C00;
            layout->masks[kGreen] = 0x03E0;
            layout->masks[kBlue] = 0x001F;
        } else if (layout->bits == 32) {
            layout->masks[kRed] = 0xFF0000;
            layout->masks[kGreen] = 0x00FF00;
            layout->masks[kBlue] = 0x0000FF;
        }
    } else if (layout->compression == kBitFields || layout->compression == kAlphaBitFields) {
        const std::size_t count = layout->compression == kAlphaBitFields ? 4 : 3;
        const std::size_t in_header = header_size >= 56 ? 4 : header_size >= 52 ? 3 : 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i < in_header) {
                layout->masks[i] = LittleEndian32(header + 40 + 4 * i);
                continue;
            }
            if (size - after < 4)
                return SusieBrokenData;
            layout->masks[i] = LittleEndian32(data + after);
            after += 4;
        }
        if (count == 3 && in_header == 4)
            layout->masks[kAlpha] = LittleEndian32(header + 52);
    }
    layout->palette_at = after;
    return SusieSuccess;
}

int ReadLayout(const unsigned char* data, std::size_t size, BmpLayout* layout)
{
    if (!SniffBmp(data, size))
        return SusieBrokenData;
    const std::size_t header_size = LittleEndian32(data + kFileHeaderSize);
    if (size - kFileHeaderSize < header_size)
        return SusieBrokenData;
    const unsigned char* const header = data + kFileHeaderSize;
    BmpLayout found = {};
    long long width = 0;
    long long height = 0;
    std::uint32_t colours_used = 0;
    if (header_size == kCoreHeaderSize) {
        width = LittleEndian16(header + 4);
        height = LittleEndian16(header + 6);
        found.bits = static_cast<int>(LittleEndian16(header + 10));
        found.compression = kRgb;
        found.entry_size = 3;
    } else {
        width = static_cast<std::int32_t>(LittleEndian32(header + 4));
        height = static_cast<std::int32_t>(LittleEndian32(header + 8));
        found.bits = static_cast<int>(LittleEndian16(header + 14));
        found.compression = LittleEndian32(header + 16);
        colours_used = LittleEndian32(header + 32);
        found.entry_size = 4;
    }
    found.top_down = height < 0;
    if (found.top_down)
        height = -height;
    if (width <= 0 || height <= 0)
        return SusieBrokenData;
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
        return SusieOutOfMemory;
    found.width = static_cast<int>(width);
    found.height = static_cast<int>(height);

    static const int kPlainBits[] = {1, 4, 8, 16, 24, 32};
    static const int kFieldBits[] = {16, 32};
    const bool known = (found.compression == kRgb && IsOneOf(found.bits, kPlainBits, 6)) ||
                       (found.compression == kRle8 && found.bits == 8) ||
                       (found.compression == kRle4 && found.bits == 4) ||
                       ((found.compression == kBitFields || found.compression == kAlphaBitFields) &&
                        header_size != kCoreHeaderSize && IsOneOf(found.bits, kFieldBits, 2));
    if (!known)
        return SusieBrokenData;
    const int masks = ReadMasks(data, size, header_size, &found);
    if (masks != SusieSuccess)
        return masks;

    // A palette in a file of more than 8 bits is there for a display of
    // few colours and is skipped. Entries the file's end cuts off, and
    // indices past the palette, are black.
    if (found.bits <= 8) {
        const std::size_t full = std::size_t{1} << found.bits;
        const std::size_t claimed = colours_used == 0 || colours_used > full ? full : colours_used;
        const std::size_t present = (size - found.palette_at) / found.entry_size;
        found.palette_entries = claimed < present ? claimed : present;
    }
    // The pixels may begin inside the palette, which is then read in full
    // all the same; never inside the headers.
    found.pixels_at = LittleEndian32(data + 10);
    if (found.pixels_at < found.palette_at || found.pixels_at > size)
        return SusieBrokenData;
    // Uncompressed pixels that the file cannot hold are refused before any
    // block is made for them; the last row's padding may be missing, as
    // some writers leave it.
    if (found.compression != kRle8 && found.compression != kRle4) {
        const std::uint64_t row_bits = static_cast<std::uint64_t>(width) * found.bits;
        const std::uint64_t stride = (row_bits + 31) / 32 * 4;
        if (size - found.pixels_at < stride * (height - 1) + (row_bits + 7) / 8)
            return SusieBrokenData;
        found.stride = static_cast<std::size_t>(stride);
    }
    *layout = found;
    return SusieSuccess;
}

bool SeeThrough(const BmpLayout& layout)
{
    return layout.masks[kAlpha] != 0;
}

// Where each row of the file goes: row r (in the file's order) at
// first + r * step, `channels` bytes a pixel, red and blue at their offsets
// (0 and 2 for the stored picture, 2 and 0 for a DIB), then `padding` zero
// bytes; the gate (none for the stored picture) is passed before a row is
// written.
struct RowTarget {
    unsigned char* first;
    std::ptrdiff_t step;
    int channels;
    int red_at;
    int blue_at;
    std::size_t padding;
    const WriteGate* gate;

    unsigned char* Row(int r) const { return first + static_cast<std::ptrdiff_t>(r) * step; }
};

// The palette in the target's order, 256 entries whatever the file holds,
// the missing ones black.
struct Palette {
    unsigned char entries[256][3];

    Palette(const unsigned char* data, const BmpLayout& layout, const RowTarget& target) : entries()
    {
        for (std::size_t i = 0; i < layout.palette_entries; ++i) {
            const unsigned char* const entry = data + layout.palette_at + i * layout.entry_size;
            entries[i][target.red_at] = entry[2];
            entries[i][1] = entry[1];
            entries[i][target.blue_at] = entry[0];
        }
    }
};

// One bit field, scaled from its own width to 8 bits with rounding.
class Field {
public:
    explicit Field(std::uint32_t mask) : mask_(mask)
    {
        if (mask == 0)
            return;
        while ((mask_ >> shift_ & 1u) == 0)
            ++shift_;
        max_ = mask_ >> shift_;
        for (std::uint32_t v = 0; v <= max_ && v < 256; ++v)
            table_[v] = Scale(v);
    }

    unsigned char Of(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel & mask_) >> shift_;
        return max_ < 256 ? table_[v] : Scale(v);
    }

private:
    unsigned char Scale(std::uint32_t v) const
    {
        return static_cast<unsigned char>((static_cast<std::uint64_t>(v) * 255 + max_ / 2) / max_);
    }

    std::uint32_t mask_;
    int shift_ = 0;
    std::uint32_t max_ = 0;
    unsigned char table_[256] = {};
};

void IndexedRow(const unsigned char* in, int width, int bits, const Palette& palette, unsigned char* out, int channels)
{
    const int per_byte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (int x = 0; x < width; ++x) {
        const int slot = x % per_byte;
        const unsigned index = in[x / per_byte] >> (8 - bits * (slot + 1)) & mask;
        std::memcpy(out + static_cast<std::ptrdiff_t>(x) * channels, palette.entries[index], 3);
    }
}

void RgbRow(const unsigned char* in, int width, int in_bytes, const RowTarget& target, unsigned char* out)
{
    if (in_bytes == 3 && target.red_at == 2) {
        std::memcpy(out, in, static_cast<std::size_t>(width) * 3);
        return;
    }
    for (int x = 0; x < width; ++x, in += in_bytes, out += 3) {
        out[target.red_at] = in[2];
        out[1] = in[1];
        out[target.blue_at] = in[0];
    }
}

void FieldRow(const unsigned char* in, int width, int bits, const Field* fields, const RowTarget& target,
              unsigned char* out)
{
    const int in_bytes = bits / 8;
    const int channels = target.channels;
    for (int x = 0; x < width; ++x, in += in_bytes, out += channels) {
        const std::uint32_t pixel = in_bytes == 2 ? LittleEndian16(in) : LittleEndian32(in);
        out[target.red_at] = fields[kRed].Of(pixel);
        out[1] = fields[kGreen].Of(pixel);
        out[target.blue_at] = fields[kBlue].Of(pixel);
        if (channels == 4)
            out[3] = fields[kAlpha].Of(pixel);
    }
}

bool PlainEightBitFields(const BmpLayout& layout)
{
    return layout.bits == 32 && layout.masks[kRed] == 0xFF0000 && layout.masks[kGreen] == 0x00FF00 &&
           layout.masks[kBlue] == 0x0000FF && (layout.masks[kAlpha] == 0 || layout.masks[kAlpha] == 0xFF000000);
}

void DecodeUncompressed(const unsigned char* data, const BmpLayout& layout, const RowTarget& target)
{
    const Palette palette(data, layout, target);
    const Field fields[4] = {Field(layout.masks[kRed]), Field(layout.masks[kGreen]), Field(layout.masks[kBlue]),
                             Field(layout.masks[kAlpha])};
    const bool plain32 = PlainEightBitFields(layout) && target.channels == 3;
    const std::size_t row_bytes = static_cast<std::size_t>(layout.width) * target.channels;
    // The rows go down through memory, the order in which the gate lets a
    // DIB's block be written, whichever way the file stores them.
    const bool rising = target.step > 0;
    for (int i = 0; i < layout.height; ++i) {
        const int r = rising ? layout.height - 1 - i : i;
        const unsigned char* const in = data + layout.pixels_at + layout.stride * r;
        unsigned char* const out = target.Row(r);
        PassWriteGate(target.gate, out);
        if (layout.bits <= 8)
            IndexedRow(in, layout.width, layout.bits, palette, out, target.channels);
        else if (layout.bits == 24 || plain32)
            RgbRow(in, layout.width, layout.bits / 8, target, out);
        else
            FieldRow(in, layout.width, layout.bits, fields, target, out);
        std::memset(out + row_bytes, 0, target.padding);
    }
}

// RLE8 and RLE4: pairs of a count and a value (a run of count pixels, for
// RLE4 the value's two nibbles in turn), or of 0 and a code: 0 the end of a
// row, 1 the end of the picture, 2 a move right and up by the next two
// bytes, 3 to 255 that many pixels as they are, padded to an even count of
// bytes. Pixels go on from one row into the next, but an end of row or a
// move counts from the row where the last one left off, so pixels that ran
// on into a row are written over by the next row's: both references were
// seen to read runs past a row's end so. A stream that ends early, or goes
// past the last row, ends the picture there. Every pair is at least two bytes
// and writes at most 255 pixels, so no stream makes more work than its
// length allows.
class RleWriter {
public:
    RleWriter(const BmpLayout& layout, const RowTarget& target, const Palette& palette)
        : layout_(layout), target_(target), palette_(palette)
    {
    }

    // The codes may write any row at any time: the gate is passed for the
    // whole block at once.
    void FillWithFirstEntry() const
    {
        PassWriteGate(target_.gate, target_.Row(target_.step > 0 ? 0 : layout_.height - 1));
        for (int r = 0; r < layout_.height; ++r) {
            unsigned char* out = target_.Row(r);
            for (int x = 0; x < layout_.width; ++x, out += target_.channels)
                std::memcpy(out, palette_.entries[0], 3);
            std::memset(out, 0, target_.padding);
        }
    }

    void Decode(const unsigned char* data, std::size_t size)
    {
        const bool rle4 = layout_.compression == kRle4;
        std::size_t at = layout_.pixels_at;
        while (y_ < layout_.height && size - at >= 2) {
            const unsigned count = data[at];
            const unsigned value = data[at + 1];
            at += 2;
            if (count > 0) {
                const unsigned pair[2] = {rle4 ? value >> 4 : value, rle4 ? value & 15 : value};
                for (unsigned i = 0; i < count; ++i)
                    Put(pair[i & 1]);
            } else if (value == 0) {
                x_ = 0;
                ++y_;
            } else if (value == 1) {
                return;
            } else if (value == 2) {
                if (size - at < 2)
                    return;
                x_ += data[at];
                y_ += data[at + 1];
                at += 2;
            } else {
                const std::size_t bytes = rle4 ? (value + 1) / 2 : value;
                if (size - at < bytes)
                    return;
                for (unsigned i = 0; i < value; ++i)
                    Put(rle4 ? data[at + i / 2] >> (i & 1 ? 0 : 4) & 15 : data[at + i]);
                const std::size_t padded = bytes + (bytes & 1);
                at += padded < size - at ? padded : size - at;
            }
        }
    }

private:
    void Put(unsigned index)
    {
        const long long at = static_cast<long long>(y_) * layout_.width + x_++;
        if (at >= static_cast<long long>(layout_.width) * layout_.height)
            return;
        const int row = static_cast<int>(at / layout_.width);
        const int column = static_cast<int>(at % layout_.width);
        std::memcpy(target_.Row(row) + static_cast<std::ptrdiff_t>(column) * target_.channels, palette_.entries[index],
                    3);
    }

    const BmpLayout& layout_;
    const RowTarget& target_;
    const Palette& palette_;
    // The row of the last end of row or move, and the pixels since, which
    // may reach past the row.
    long long x_ = 0;
    int y_ = 0;
};

void DecodeInto(const unsigned char* data, std::size_t size, const BmpLayout& layout, const RowTarget& target)
{
    if (layout.compression != kRle8 && layout.compression != kRle4) {
        DecodeUncompressed(data, layout, target);
        return;
    }
    const Palette palette(data, layout, target);
    RleWriter writer(layout, target, palette);
    writer.FillWithFirstEntry();
    writer.Decode(data, size);
}

}  // namespace

bool SniffBmp(const unsigned char* data, std::size_t size)
{
    if (size < 18 || data[0] != 'B' || data[1] != 'M')
        return false;
    const std::uint32_t header_size = LittleEndian32(data + kFileHeaderSize);
    return header_size == 12 || header_size == 40 || header_size == 52 || header_size == 56 || header_size == 108 ||
           header_size == 124;
}

int ReadBmpHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    BmpLayout layout;
    const int result = ReadLayout(data, size, &layout);
    if (result != SusieSuccess)
        return result;
    *header = {layout.width, layout.height, SeeThrough(layout) ? 32 : 24};
    return SusieSuccess;
}

int DecodeBmp(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile*, StoredPicture* picture)
{
    BmpLayout layout;
    const int result = ReadLayout(data, size, &layout);
    if (result != SusieSuccess)
        return result;
    const int channels = SeeThrough(layout) ? 4 : 3;
    unsigned char* const pixels = AllocatePixels(layout.width, layout.height, channels);
    if (pixels == nullptr)
        return SusieOutOfMemory;
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(layout.width) * channels;
    const RowTarget target = {layout.top_down ? pixels : pixels + row * (layout.height - 1),
                              layout.top_down ? row : -row,
                              channels,
                              0,
                              2,
                              0,
                              nullptr};
    DecodeInto(data, size, layout, target);
    *picture = {pixels, layout.width, layout.height, channels};
    return SusieSuccess;
}

int DecodeBmpToDib(const unsigned char* data, std::size_t size, bool, const ProgressHook*, const WriteGate* gate,
                   int width, int height, unsigned char* bits, std::size_t stride)
{
    BmpLayout layout;
    const int result = ReadLayout(data, size, &layout);
    if (result != SusieSuccess)
        return result;
    if (layout.width != width || layout.height != height || SeeThrough(layout))
        return SusieBrokenData;
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(stride);
    // A DIB's rows go bottom-up, as a BMP's usually do.
    const RowTarget target = {layout.top_down ? bits + step * (height - 1) : bits,
                              layout.top_down ? -step : step,
                              3,
                              2,
                              0,
                              stride - static_cast<std::size_t>(width) * 3,
                              gate};
    DecodeInto(data, size, layout, target);
    return SusieSuccess;
}
