#include "spi/image/psd_decoder.h"

#include "plugins/susie_result.h"
#include "spi/decode/signature.h"

#include <cstdlib>
#include <cstring>

namespace {

// The file header, big-endian:
//   0 "8BPS"   4 version 1   6 six reserved bytes   12 channels (1 to 56)
//  14 height   18 width      22 bits a sample       24 colour mode (3: RGB)
// then three sections, each a 32-bit length and its bytes (colour mode data,
// image resources, layers and masks), and the composite image: a 16-bit
// compression (0 raw, 1 PackBits) and the channels one after the other.
const std::size_t kHeaderSize = 26;
const unsigned kRgbMode = 3;
const int kMaxChannels = 56;
// The image resource that holds the embedded ICC profile.
const unsigned kIccProfileResource = 1039;

struct PsdLayout {
    int width;
    int height;
    int channels;  // in the file
    int sample_bytes;  // 1 or 2
    int compression;  // 0 raw, 1 PackBits
    std::size_t image_at;  // just after the compression field
    std::size_t resources_at;  // the image resources' bytes
    std::size_t resources_size;
};

unsigned Be16(const unsigned char* p)
{
    return static_cast<unsigned>(p[0]) << 8 | p[1];
}

unsigned long Be32(const unsigned char* p)
{
    return static_cast<unsigned long>(Be16(p)) << 16 | Be16(p + 2);
}

int ReadLayout(const unsigned char* data, std::size_t size, PsdLayout* layout)
{
    if (size < kHeaderSize || std::memcmp(data, "8BPS", 4) != 0 || Be16(data + 4) != 1)
        return SusieBrokenData;
    const int channels = static_cast<int>(Be16(data + 12));
    const unsigned long height = Be32(data + 14);
    const unsigned long width = Be32(data + 18);
    const unsigned bits = Be16(data + 22);
    if (channels < 1 || channels > kMaxChannels || (bits != 8 && bits != 16) || Be16(data + 24) != kRgbMode)
        return SusieBrokenData;
    // Larger sides than these are refused as too large anyway; the limit
    // keeps them within int.
    if (width == 0 || height == 0 || width > 1u << 30 || height > 1u << 30)
        return SusieBrokenData;
    std::size_t at = kHeaderSize;
    std::size_t sections_at[3] = {};
    std::size_t sections_size[3] = {};
    for (int section = 0; section < 3; ++section) {
        if (size - at < 4)
            return SusieBrokenData;
        const unsigned long length = Be32(data + at);
        at += 4;
        if (length > size - at)
            return SusieBrokenData;
        sections_at[section] = at;
        sections_size[section] = length;
        at += length;
    }
    if (size - at < 2 || Be16(data + at) > 1)
        return SusieBrokenData;
    *layout = {static_cast<int>(width),
               static_cast<int>(height),
               channels,
               static_cast<int>(bits / 8),
               static_cast<int>(Be16(data + at)),
               at + 2,
               sections_at[1],
               sections_size[1]};
    return SusieSuccess;
}

// Unpacks one PackBits row of `length` bytes from [*at, size) into `row`.
bool UnpackRow(const unsigned char* data, std::size_t size, std::size_t* at, unsigned char* row, std::size_t length)
{
    std::size_t filled = 0;
    std::size_t p = *at;
    while (filled < length) {
        if (p >= size)
            return false;
        const unsigned header = data[p++];
        if (header < 128) {
            const std::size_t count = header + 1;
            if (count > length - filled || count > size - p)
                return false;
            std::memcpy(row + filled, data + p, count);
            p += count;
            filled += count;
        } else if (header > 128) {
            const std::size_t count = 257 - header;
            if (count > length - filled || p >= size)
                return false;
            std::memset(row + filled, data[p++], count);
            filled += count;
        }
    }
    *at = p;
    return true;
}

// Reads every channel's rows, keeping the first four (red, green, blue,
// alpha) and the high byte of each sample.
int ReadChannels(const unsigned char* data, std::size_t size, const PsdLayout& layout, unsigned char* pixels,
                 int channels)
{
    const std::size_t row_bytes = static_cast<std::size_t>(layout.width) * layout.sample_bytes;
    std::size_t at = layout.image_at;
    if (layout.compression == 1) {
        // A table of each row's packed length comes first; the rows are read
        // by their own run headers instead.
        const std::size_t table = static_cast<std::size_t>(layout.channels) * layout.height * 2;
        if (table > size - at)
            return SusieBrokenData;
        at += table;
    }
    unsigned char* row = static_cast<unsigned char*>(std::malloc(row_bytes));
    if (row == nullptr)
        return SusieOutOfMemory;
    const int kept = layout.channels < channels ? layout.channels : channels;
    int result = SusieSuccess;
    for (int c = 0; c < kept && result == SusieSuccess; ++c) {
        for (int y = 0; y < layout.height; ++y) {
            const unsigned char* samples = row;
            if (layout.compression == 1) {
                if (!UnpackRow(data, size, &at, row, row_bytes)) {
                    result = SusieBrokenData;
                    break;
                }
            } else {
                if (row_bytes > size - at) {
                    result = SusieBrokenData;
                    break;
                }
                samples = data + at;
                at += row_bytes;
            }
            unsigned char* out = pixels + static_cast<std::size_t>(y) * layout.width * channels + c;
            for (int x = 0; x < layout.width; ++x, out += channels)
                *out = samples[static_cast<std::size_t>(x) * layout.sample_bytes];
        }
    }
    std::free(row);
    return result;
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
        const unsigned id = Be16(resources + at + 4);
        const std::size_t name = 1 + static_cast<std::size_t>(resources[at + 6]);
        at += 6 + name + (name & 1);
        if (size - at < 4 || at > size)
            return;
        const unsigned long length = Be32(resources + at);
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

// c = a * colour + (1 - a) * 255 is stored; colour = 255 - (255 - c) / a,
// which leaves 0 to 255 when the stored colour is darker than the white
// blend allows, and is then held at 0.
void UndoWhiteBlend(unsigned char* pixels, std::size_t count)
{
    for (; count > 0; --count, pixels += 4) {
        const int alpha = pixels[3];
        if (alpha == 0 || alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c) {
            const int colour = 255 - ((255 - pixels[c]) * 255 + alpha / 2) / alpha;
            pixels[c] = static_cast<unsigned char>(colour < 0 ? 0 : colour);
        }
    }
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
    *header = {layout.width, layout.height, layout.channels >= 4 ? 32 : 24};
    return SusieSuccess;
}

int DecodePsd(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile* profile,
              StoredPicture* picture)
{
    PsdLayout layout;
    int result = ReadLayout(data, size, &layout);
    if (result != SusieSuccess)
        return result;
    if (profile != nullptr)
        TakeProfile(data, layout, profile);
    const int channels = layout.channels >= 4 ? 4 : 3;
    unsigned char* pixels = AllocatePixels(layout.width, layout.height, channels);
    if (pixels == nullptr)
        return SusieOutOfMemory;
    // Colour channels the file lacks stay 0.
    std::memset(pixels, 0, static_cast<std::size_t>(layout.width) * layout.height * channels);
    result = ReadChannels(data, size, layout, pixels, channels);
    if (result != SusieSuccess) {
        std::free(pixels);
        return result;
    }
    if (channels == 4)
        UndoWhiteBlend(pixels, static_cast<std::size_t>(layout.width) * layout.height);
    *picture = {pixels, layout.width, layout.height, channels};
    return SusieSuccess;
}
