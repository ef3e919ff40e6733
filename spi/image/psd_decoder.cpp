#include "spi/image/psd_decoder.h"

#include "plugins/susie_result.h"
#include "spi/colour/colour_conversion.h"
#include "spi/decode/byte_order.h"
#include "spi/decode/picture_decoder.h"
#include "spi/decode/signature.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The file header, big-endian:
//   0 "8BPS"   4 version 1   6 six reserved bytes   12 channels (1 to 56)
//  14 height   18 width      22 bits a sample       24 colour mode
// then three sections, each a 32-bit length and its bytes (colour mode data,
// image resources, layers and masks), and the composite image: a 16-bit
// compression (0 raw, 1 PackBits) and the channels one after the other,
// each row padded to a whole byte.
const std::size_t kHeaderSize = 26;
const int kMaxChannels = 56;
// The image resource that holds the embedded ICC profile.
const unsigned kIccProfileResource = 1039;

// A row of one channel, widened to one sample type: 8-bit rows as stored
// (bitmap rows spread to one byte a pixel), 16- and 32-bit rows as 16 bits.
template <typename Sample>
struct SampleRange;
template <>
struct SampleRange<std::uint8_t> {
    static const unsigned kMax = 255;
    static unsigned char Narrow(unsigned v) { return static_cast<unsigned char>(v); }
};
template <>
struct SampleRange<std::uint16_t> {
    static const unsigned kMax = 65535;
    // Rounded, as ImageMagick narrows its 16-bit quanta to 8 bits.
    static unsigned char Narrow(unsigned v) { return static_cast<unsigned char>((v + 128) / 257); }
};

// What a row converter is handed: the mode's channels for one row, the
// merged transparency's row when the picture has one, and what the mode
// needs beyond them.
template <typename Sample>
struct ChannelRows {
    const Sample* const* colour;
    const Sample* alpha;  // none for an opaque picture
    int width;
};

struct ModeContext {
    const unsigned char* palette;  // indexed: 256 reds, 256 greens, 256 blues
    const ColourConversion* cmyk;  // CMYK through the file's profile, when it is active
    unsigned char* scratch;  // width * 7 bytes
};

struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};
// A work block of `count` items from std::malloc, or none when memory runs out.
template <typename Item>
using Block = std::unique_ptr<Item[], FreeBlock>;
template <typename Item>
Block<Item> AllocateBlock(std::size_t count)
{
    return Block<Item>(static_cast<Item*>(std::malloc(count == 0 ? 1 : count * sizeof(Item))));
}

template <typename Sample>
using RowConverter = void (*)(const ChannelRows<Sample>& rows, const ModeContext& context, unsigned char* out);

// Photoshop stores a see-through composite blended onto white, c = a * colour
// + (1 - a) * max, and ImageMagick's reader undoes the blend; so is it here,
// at the samples' own precision, since narrowing first multiplies the
// narrowing's error by 1 / a (16-bit edges came out too bright). A colour
// darker than the blend allows is held at 0; opaque and invisible pixels keep
// their stored colour.
template <typename Sample>
unsigned char Unblend(unsigned colour, unsigned alpha)
{
    using Range = SampleRange<Sample>;
    if (alpha == 0 || alpha == Range::kMax)
        return Range::Narrow(colour);
    const unsigned long long lost =
        (static_cast<unsigned long long>(Range::kMax - colour) * Range::kMax + alpha / 2) / alpha;
    return Range::Narrow(lost >= Range::kMax ? 0 : static_cast<unsigned>(Range::kMax - lost));
}

template <typename Sample>
void GreyRow(const ChannelRows<Sample>& rows, const ModeContext&, unsigned char* out)
{
    using Range = SampleRange<Sample>;
    const Sample* grey = rows.colour[0];
    if (rows.alpha == nullptr) {
        for (int x = 0; x < rows.width; ++x)
            out[x] = Range::Narrow(grey[x]);
        return;
    }
    for (int x = 0; x < rows.width; ++x, out += 2) {
        out[0] = Unblend<Sample>(grey[x], rows.alpha[x]);
        out[1] = Range::Narrow(rows.alpha[x]);
    }
}

template <typename Sample>
void RgbRow(const ChannelRows<Sample>& rows, const ModeContext&, unsigned char* out)
{
    using Range = SampleRange<Sample>;
    const Sample* red = rows.colour[0];
    const Sample* green = rows.colour[1];
    const Sample* blue = rows.colour[2];
    if (rows.alpha == nullptr) {
        for (int x = 0; x < rows.width; ++x, out += 3) {
            out[0] = Range::Narrow(red[x]);
            out[1] = Range::Narrow(green[x]);
            out[2] = Range::Narrow(blue[x]);
        }
        return;
    }
    for (int x = 0; x < rows.width; ++x, out += 4) {
        const unsigned alpha = rows.alpha[x];
        out[0] = Unblend<Sample>(red[x], alpha);
        out[1] = Unblend<Sample>(green[x], alpha);
        out[2] = Unblend<Sample>(blue[x], alpha);
        out[3] = Range::Narrow(alpha);
    }
}

// The colour-mode data holds the palette; indices past it are not possible
// with 8-bit indices and 256 entries.
void IndexedRow(const ChannelRows<std::uint8_t>& rows, const ModeContext& context, unsigned char* out)
{
    const std::uint8_t* index = rows.colour[0];
    for (int x = 0; x < rows.width; ++x, out += 3) {
        out[0] = context.palette[index[x]];
        out[1] = context.palette[256 + index[x]];
        out[2] = context.palette[512 + index[x]];
    }
}

// Appends the merged transparency to a row of red, green and blue.
template <typename Sample>
void AddAlpha(const unsigned char* rgb, const Sample* alpha, int width, unsigned char* out)
{
    for (int x = 0; x < width; ++x, rgb += 3, out += 4) {
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
        out[3] = SampleRange<Sample>::Narrow(alpha[x]);
    }
}

// PSD stores CMYK inverted, 255 for no ink; without a profile to go through,
// red is what cyan and black leave of white, as both Pillow and ImageMagick
// read it. A see-through CMYK composite keeps its colours as stored, as
// ImageMagick shows it (it undoes the white blend of RGB alone).
template <typename Sample>
void CmykRow(const ChannelRows<Sample>& rows, const ModeContext& context, unsigned char* out)
{
    using Range = SampleRange<Sample>;
    unsigned char* inks = context.scratch;
    for (int x = 0; x < rows.width; ++x, inks += 4)
        for (int c = 0; c < 4; ++c)
            inks[c] = Range::Narrow(rows.colour[c][x]);
    inks = context.scratch;
    unsigned char* const rgb = rows.alpha == nullptr ? out : context.scratch + static_cast<std::size_t>(rows.width) * 4;
    if (context.cmyk != nullptr && context.cmyk->Active()) {
        context.cmyk->Convert(inks, rgb, rows.width);
    } else {
        unsigned char* shown = rgb;
        for (int x = 0; x < rows.width; ++x, inks += 4, shown += 3) {
            const unsigned white = inks[3];
            for (int c = 0; c < 3; ++c)
                shown[c] = static_cast<unsigned char>((inks[c] * white + 127) / 255);
        }
    }
    if (rows.alpha != nullptr)
        AddAlpha(rgb, rows.alpha, rows.width, out);
}

double LabInverse(double t)
{
    return t * t * t > 216.0 / 24389.0 ? t * t * t : (116.0 * t - 16.0) / (24389.0 / 27.0);
}

unsigned char SrgbEncode(double linear)
{
    const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    return static_cast<unsigned char>(v <= 0 ? 0 : v >= 1 ? 255 : std::lround(v * 255));
}

// L from 0 to 100 over the sample's range, a and b with the exact middle of
// the range as 0 (127.5 of 255), and into sRGB against D65's white, as
// ImageMagick reads a Lab composite (the format's description puts 0 at 128;
// a half step apart, which moves saturated colours by up to 10 levels). A
// see-through Lab composite keeps its colours as stored, as ImageMagick
// shows it.
template <typename Sample>
void LabRow(const ChannelRows<Sample>& rows, const ModeContext&, unsigned char* out)
{
    const double max = SampleRange<Sample>::kMax;
    const double zero = max / 2;
    const int step = rows.alpha == nullptr ? 3 : 4;
    for (int x = 0; x < rows.width; ++x, out += step) {
        const double lightness = rows.colour[0][x] * 100.0 / max;
        const double a = (rows.colour[1][x] - zero) * 255.0 / max;
        const double b = (rows.colour[2][x] - zero) * 255.0 / max;
        const double fy = (lightness + 16.0) / 116.0;
        const double big_x = 0.95047 * LabInverse(fy + a / 500.0);
        const double big_y = lightness > 8.0 ? fy * fy * fy : lightness / (24389.0 / 27.0);
        const double big_z = 1.08883 * LabInverse(fy - b / 200.0);
        out[0] = SrgbEncode(3.2404542 * big_x - 1.5371385 * big_y - 0.4985314 * big_z);
        out[1] = SrgbEncode(-0.9692660 * big_x + 1.8760108 * big_y + 0.0415560 * big_z);
        out[2] = SrgbEncode(0.0556434 * big_x - 0.2040259 * big_y + 1.0572252 * big_z);
        if (rows.alpha != nullptr)
            out[3] = SampleRange<Sample>::Narrow(rows.alpha[x]);
    }
}

// What a mode does with the file's ICC profile: keeps it for the shared
// colour step, where the pixels are still in the file's own colour space;
// goes through it itself (CMYK, whose pixels are red, green and blue once
// decoded); or drops it, its pixels already sRGB (Lab) or black and white.
enum class ProfileUse { Kept, CmykInside, Dropped };

// How a colour mode's composite becomes the stored picture.
struct PsdMode {
    unsigned mode;
    int channels;  // the mode's own, before any merged transparency
    int out_channels;  // opaque
    bool alpha;  // whether a merged transparency is shown
    ProfileUse profile;
    bool palette;  // the colour-mode data must hold 256 colours
    bool only_1_bit;  // bitmap is 1 bit, every other mode 8, 16 or 32
    RowConverter<std::uint8_t> narrow;
    RowConverter<std::uint16_t> wide;  // none for a mode of 8-bit indices
};

// Bitmap stores 1 for black; multichannel and duotone show their first
// channel as grey, as Pillow shows them (ImageMagick 6 refuses one channel
// and takes three as red, green and blue).
// clang-format off
const PsdMode kModes[] = {
    {0, 1, 1, false, ProfileUse::Dropped, false, true, GreyRow<std::uint8_t>, nullptr},  // bitmap
    {1, 1, 1, true, ProfileUse::Kept, false, false, GreyRow<std::uint8_t>, GreyRow<std::uint16_t>},  // grey
    {2, 1, 3, false, ProfileUse::Kept, true, false, IndexedRow, nullptr},  // indexed
    {3, 3, 3, true, ProfileUse::Kept, false, false, RgbRow<std::uint8_t>, RgbRow<std::uint16_t>},  // RGB
    {4, 4, 3, true, ProfileUse::CmykInside, false, false, CmykRow<std::uint8_t>, CmykRow<std::uint16_t>},  // CMYK
    {7, 1, 1, false, ProfileUse::Kept, false, false, GreyRow<std::uint8_t>, GreyRow<std::uint16_t>},  // multichannel
    {8, 1, 1, false, ProfileUse::Kept, false, false, GreyRow<std::uint8_t>, GreyRow<std::uint16_t>},  // duotone
    {9, 3, 3, true, ProfileUse::Dropped, false, false, LabRow<std::uint8_t>, LabRow<std::uint16_t>},  // Lab
};
// clang-format on

// The most channels a mode reads: CMYK's four and the merged transparency.
const int kMaxUsedChannels = 5;

const PsdMode* FindMode(unsigned mode)
{
    for (const PsdMode& row : kModes)
        if (row.mode == mode)
            return &row;
    return nullptr;
}

struct PsdLayout {
    int width;
    int height;
    int channels;  // in the file
    int depth;  // 1, 8, 16 or 32
    const PsdMode* mode;
    bool merged_alpha;  // the channel after the mode's own is the composite's transparency
    int compression;  // 0 raw, 1 PackBits
    std::size_t image_at;  // just after the compression field
    std::size_t colour_data_at;
    std::size_t resources_at;  // the image resources' bytes
    std::size_t resources_size;

    int UsedChannels() const { return mode->channels + (merged_alpha ? 1 : 0); }
    int OutChannels() const { return mode->out_channels + (merged_alpha ? 1 : 0); }
    std::size_t RowBytes() const { return (static_cast<std::size_t>(width) * depth + 7) / 8; }
};

// A negative layer count in the layer info says that the first alpha
// channel holds the transparency of the merged result; only then is the
// composite see-through (ImageMagick's rule; a fourth channel alone may be
// any spot or mask channel).
bool HasMergedAlpha(const unsigned char* section, std::size_t size)
{
    if (size < 6 || BigEndian32(section) < 2)
        return false;
    return (BigEndian16(section + 4) & 0x8000) != 0;
}

bool DepthFits(const PsdMode& mode, unsigned depth)
{
    if (mode.only_1_bit)
        return depth == 1;
    if (mode.wide == nullptr)
        return depth == 8;
    return depth == 8 || depth == 16 || depth == 32;
}

int ReadLayout(const unsigned char* data, std::size_t size, PsdLayout* layout)
{
    if (size < kHeaderSize || std::memcmp(data, "8BPS", 4) != 0 || BigEndian16(data + 4) != 1)
        return SusieBrokenData;
    const int channels = static_cast<int>(BigEndian16(data + 12));
    const unsigned long height = BigEndian32(data + 14);
    const unsigned long width = BigEndian32(data + 18);
    const unsigned depth = BigEndian16(data + 22);
    const PsdMode* const mode = FindMode(BigEndian16(data + 24));
    if (mode == nullptr || channels < mode->channels || channels > kMaxChannels || !DepthFits(*mode, depth))
        return SusieBrokenData;
    if (width == 0 || height == 0)
        return SusieBrokenData;
    if (width > static_cast<unsigned long>(kMaxPictureSide) || height > static_cast<unsigned long>(kMaxPictureSide) ||
        static_cast<long long>(width) * static_cast<long long>(height) > kMaxPicturePixels)
        return SusieOutOfMemory;
    std::size_t at = kHeaderSize;
    std::size_t sections_at[3] = {};
    std::size_t sections_size[3] = {};
    for (int section = 0; section < 3; ++section) {
        if (size - at < 4)
            return SusieBrokenData;
        const unsigned long length = BigEndian32(data + at);
        at += 4;
        if (length > size - at)
            return SusieBrokenData;
        sections_at[section] = at;
        sections_size[section] = length;
        at += length;
    }
    if (size - at < 2 || BigEndian16(data + at) > 1)
        return SusieBrokenData;
    if (mode->palette && sections_size[0] < 768)
        return SusieBrokenData;
    const bool merged_alpha =
        mode->alpha && channels > mode->channels && HasMergedAlpha(data + sections_at[2], sections_size[2]);
    *layout = {static_cast<int>(width),
               static_cast<int>(height),
               channels,
               static_cast<int>(depth),
               mode,
               merged_alpha,
               static_cast<int>(BigEndian16(data + at)),
               at + 2,
               sections_at[0],
               sections_at[1],
               sections_size[1]};
    return SusieSuccess;
}

// Unpacks one PackBits row from [at, end) into `row`, which it must fill;
// a run past the row or the packed bytes is broken data.
bool UnpackRow(const unsigned char* at, const unsigned char* end, unsigned char* row, std::size_t length)
{
    std::size_t filled = 0;
    while (filled < length) {
        if (at >= end)
            return false;
        const unsigned header = *at++;
        if (header < 128) {
            const std::size_t count = header + 1;
            if (count > length - filled || count > static_cast<std::size_t>(end - at))
                return false;
            std::memcpy(row + filled, at, count);
            at += count;
            filled += count;
        } else if (header > 128) {
            const std::size_t count = 257 - header;
            if (count > length - filled || at >= end)
                return false;
            std::memset(row + filled, *at++, count);
            filled += count;
        }
    }
    return true;
}

// Where each used channel's stored rows are: raw rows lie one after the
// other; PackBits rows follow a table of every row's packed length (of all
// the file's channels), whose sum must stay within the file.
class StoredRows {
public:
    int Prepare(const unsigned char* data, std::size_t size, const PsdLayout& layout)
    {
        data_ = data;
        layout_ = &layout;
        const std::size_t row_bytes = layout.RowBytes();
        const std::size_t rows = static_cast<std::size_t>(layout.height) * layout.UsedChannels();
        const std::size_t left = size - layout.image_at;
        if (layout.compression == 0) {
            if (rows > left / row_bytes)
                return SusieBrokenData;
            return SusieSuccess;
        }
        const std::size_t table = static_cast<std::size_t>(layout.height) * layout.channels * 2;
        if (table > left)
            return SusieBrokenData;
        starts_ = AllocateBlock<std::size_t>(rows + 1);
        unpacked_ = AllocateBlock<unsigned char>(row_bytes * layout.UsedChannels());
        if (starts_ == nullptr || unpacked_ == nullptr)
            return SusieOutOfMemory;
        const unsigned char* const lengths = data + layout.image_at;
        std::size_t at = layout.image_at + table;
        for (std::size_t row = 0; row < rows; ++row) {
            starts_[row] = at;
            const std::size_t length = BigEndian16(lengths + row * 2);
            if (length > size - at)
                return SusieBrokenData;
            at += length;
        }
        starts_[rows] = at;
        return SusieSuccess;
    }

    // The stored bytes of channel c's row y, or none when they are broken.
    const unsigned char* Row(int c, int y)
    {
        const std::size_t row_bytes = layout_->RowBytes();
        const std::size_t row = static_cast<std::size_t>(c) * layout_->height + y;
        if (layout_->compression == 0)
            return data_ + layout_->image_at + row * row_bytes;
        unsigned char* const out = unpacked_.get() + static_cast<std::size_t>(c) * row_bytes;
        if (!UnpackRow(data_ + starts_[row], data_ + starts_[row + 1], out, row_bytes))
            return nullptr;
        return out;
    }

private:
    const unsigned char* data_ = nullptr;
    const PsdLayout* layout_ = nullptr;
    Block<std::size_t> starts_;
    Block<unsigned char> unpacked_;
};

// Bitmap rows: eight pixels a byte, the first in the high bit, 1 black.
void SpreadBits(const unsigned char* bits, int width, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x)
        out[x] = (bits[x >> 3] >> (7 - (x & 7)) & 1) != 0 ? 0 : 255;
}

void Widen16(const unsigned char* stored, int width, std::uint16_t* out)
{
    for (int x = 0; x < width; ++x, stored += 2)
        out[x] = static_cast<std::uint16_t>(BigEndian16(stored));
}

// 32-bit samples are IEEE floats, 0 to 1 over the range; beyond it they are
// held, as ImageMagick holds them.
void Widen32(const unsigned char* stored, int width, std::uint16_t* out)
{
    for (int x = 0; x < width; ++x, stored += 4) {
        const std::uint32_t bits = static_cast<std::uint32_t>(BigEndian32(stored));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        out[x] = static_cast<std::uint16_t>(!(value > 0) ? 0 : value >= 1 ? 65535 : std::lround(value * 65535.0f));
    }
}

// Decodes every row: each used channel's stored row into the sample type,
// then the mode's converter into the picture's row.
template <typename Sample>
int ConvertRows(StoredRows* stored, const PsdLayout& layout, RowConverter<Sample> convert, const ModeContext& context,
                unsigned char* pixels)
{
    const int used = layout.UsedChannels();
    const std::size_t width = static_cast<std::size_t>(layout.width);
    Block<Sample> widened;
    if (layout.depth != 8) {
        widened = AllocateBlock<Sample>(width * used);
        if (widened == nullptr)
            return SusieOutOfMemory;
    }
    const Sample* rows[kMaxUsedChannels] = {};
    const std::size_t out_row = width * layout.OutChannels();
    for (int y = 0; y < layout.height; ++y) {
        for (int c = 0; c < used; ++c) {
            const unsigned char* const bytes = stored->Row(c, y);
            if (bytes == nullptr)
                return SusieBrokenData;
            Sample* const wide = widened == nullptr ? nullptr : widened.get() + c * width;
            if constexpr (sizeof(Sample) == 1) {
                if (layout.depth == 1)
                    SpreadBits(bytes, layout.width, wide);
                rows[c] = layout.depth == 1 ? wide : bytes;
            } else {
                if (layout.depth == 16)
                    Widen16(bytes, layout.width, wide);
                else
                    Widen32(bytes, layout.width, wide);
                rows[c] = wide;
            }
        }
        const ChannelRows<Sample> channel_rows = {rows, layout.merged_alpha ? rows[used - 1] : nullptr, layout.width};
        convert(channel_rows, context, pixels + y * out_row);
    }
    return SusieSuccess;
}

// The image resources are blocks of "8BIM", a 16-bit id, a Pascal name
// padded to an even length, a 32-bit size and the data padded to an even
// length. A block that runs past the section ends the walk.
void TakeProfile(const unsigned char* data, const PsdLayout& layout, ColourProfile* profile)
{
    const unsigned char* const resources = data + layout.resources_at;
    const std::size_t size = layout.resources_size;
    std::size_t at = 0;
    while (size - at >= 8 && std::memcmp(resources + at, "8BIM", 4) == 0) {
        const unsigned id = BigEndian16(resources + at + 4);
        const std::size_t name = 1 + static_cast<std::size_t>(resources[at + 6]);
        at += 6 + name + (name & 1);
        if (at > size || size - at < 4)
            return;
        const unsigned long length = BigEndian32(resources + at);
        at += 4;
        if (length > size - at)
            return;
        if (id == kIccProfileResource) {
            profile->Assign(resources + at, length);
            return;
        }
        at += length + (length & 1);
        if (at > size)
            return;
    }
}

int DecodeLayout(const unsigned char* data, std::size_t size, const PsdLayout& layout, const ColourConversion& cmyk,
                 unsigned char* pixels)
{
    StoredRows stored;
    const int result = stored.Prepare(data, size, layout);
    if (result != SusieSuccess)
        return result;
    // A row of inks and one of red, green and blue.
    const Block<unsigned char> scratch = AllocateBlock<unsigned char>(static_cast<std::size_t>(layout.width) * 7);
    if (scratch == nullptr)
        return SusieOutOfMemory;
    const ModeContext context = {data + layout.colour_data_at, &cmyk, scratch.get()};
    if (layout.depth <= 8)
        return ConvertRows<std::uint8_t>(&stored, layout, layout.mode->narrow, context, pixels);
    return ConvertRows<std::uint16_t>(&stored, layout, layout.mode->wide, context, pixels);
}

}  // namespace

bool SniffPsd(const unsigned char* data, std::size_t size)
{
    return StartsWith(data, size, "8BPS", 4) && size >= 6 && data[4] == 0 && data[5] == 1;
}

int ReadPsdHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    PsdLayout layout;
    const int result = ReadLayout(data, size, &layout);
    if (result != SusieSuccess)
        return result;
    *header = {layout.width, layout.height, layout.merged_alpha ? 32 : 24};
    return SusieSuccess;
}

int DecodePsd(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile* profile,
              StoredPicture* picture)
{
    PsdLayout layout;
    int result = ReadLayout(data, size, &layout);
    if (result != SusieSuccess)
        return result;
    ColourConversion cmyk;
    if (profile != nullptr) {
        TakeProfile(data, layout, profile);
        if (layout.mode->profile == ProfileUse::CmykInside)
            cmyk.Prepare(*profile, PixelLayout::InvertedCmyk, PixelLayout::Rgb);
        if (layout.mode->profile != ProfileUse::Kept)
            profile->Clear();
    }
    const int channels = layout.OutChannels();
    unsigned char* pixels = AllocatePixels(layout.width, layout.height, channels);
    if (pixels == nullptr)
        return SusieOutOfMemory;
    result = DecodeLayout(data, size, layout, cmyk, pixels);
    if (result != SusieSuccess) {
        std::free(pixels);
        return result;
    }
    *picture = {pixels, layout.width, layout.height, channels};
    return SusieSuccess;
}
