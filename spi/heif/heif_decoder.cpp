#include "spi/heif/heif_decoder.h"

#include "plugins/susie_result.h"
#include "spi/decode/byte_order.h"
#include "spi/decode/picture_decoder.h"
#include "spi/heif/heif_colour.h"
#include "spi/heif/heif_grid_tiles.h"
#include "spi/heif/heif_handles.h"
#include "spi/heif/heif_own_decoders.h"

#include <libheif/heif.h>

#include <cstring>
#include <new>

namespace {

// Whether the file opens with an ftyp box (size, "ftyp", major brand, minor
// version, compatible brands) of which one brand is among `brands` (four
// characters each). Only the box's bytes within `size` are looked at.
bool HasBrand(const unsigned char* data, std::size_t size, const char* const* brands, std::size_t count)
{
    if (size < 16 || std::memcmp(data + 4, "ftyp", 4) != 0)
        return false;
    const unsigned long box_size = BigEndian32(data);
    if (box_size < 16)
        return false;
    const std::size_t end = box_size < size ? box_size : size;
    for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        for (std::size_t i = 0; i < count; ++i) {
            if (std::memcmp(data + at, brands[i], 4) == 0)
                return true;
        }
    }
    return false;
}

int ResultOf(const heif_error& error)
{
    switch (error.code) {
    case heif_error_Ok:
        return SusieSuccess;
    case heif_error_Memory_allocation_error:
        return SusieOutOfMemory;
    case heif_error_Unsupported_filetype:
        return SusieUnknownFormat;
    default:
        // A security limit is libheif's word for a picture too large.
        return error.subcode == heif_suberror_Security_limit_exceeded ? SusieOutOfMemory : SusieBrokenData;
    }
}

// The file read from memory in place (the bytes outlive the context) and its
// primary image's handle.
struct HeifFile {
    HeifContext context;
    HeifImageHandle primary;
};

int OpenHeif(const unsigned char* data, std::size_t size, HeifFile* file)
{
    RegisterOwnHeifDecoders();
    file->context.Reset(heif_context_alloc());
    if (!file->context)
        return SusieOutOfMemory;
    // libheif refuses a grid as large as its limit (it compares with >=),
    // and a single picture only above it.
    heif_context_set_maximum_image_size_limit(file->context.Get(), kMaxPictureSide + 1);
    int result = ResultOf(heif_context_read_from_memory_without_copy(file->context.Get(), data, size, nullptr));
    if (result != SusieSuccess)
        return result;
    heif_image_handle* primary = nullptr;
    result = ResultOf(heif_context_get_primary_image_handle(file->context.Get(), &primary));
    file->primary.Reset(primary);
    if (result != SusieSuccess)
        return result;
    const PrimaryTiles tiles = ReadPrimaryTiles(data, size);
    if (TooManyTiles(tiles.count, heif_image_handle_get_width(primary), heif_image_handle_get_height(primary)))
        return SusieOutOfMemory;
    return tiles.derives_from_itself ? SusieBrokenData : SusieSuccess;
}

}  // namespace

bool SniffHeic(const unsigned char* data, std::size_t size)
{
    static const char* const kBrands[] = {"heic", "heix", "hevc", "heim", "heis", "mif1", "msf1"};
    return HasBrand(data, size, kBrands, sizeof kBrands / sizeof kBrands[0]);
}

bool SniffAvif(const unsigned char* data, std::size_t size)
{
    static const char* const kBrands[] = {"avif", "avis"};
    return HasBrand(data, size, kBrands, sizeof kBrands / sizeof kBrands[0]);
}

namespace {

int ReadHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    HeifFile file;
    const int result = OpenHeif(data, size, &file);
    if (result != SusieSuccess)
        return result;
    header->width = heif_image_handle_get_width(file.primary.Get());
    header->height = heif_image_handle_get_height(file.primary.Get());
    header->bit_count = heif_image_handle_has_alpha_channel(file.primary.Get()) ? 32 : 24;
    return SusieSuccess;
}

int Decode(const unsigned char* data, std::size_t size, ColourProfile* profile, StoredPicture* picture)
{
    HeifFile file;
    int result = OpenHeif(data, size, &file);
    if (result != SusieSuccess)
        return result;
    if (profile != nullptr)
        TakeHeifProfile(file.primary.Get(), profile);
    const bool alpha = heif_image_handle_has_alpha_channel(file.primary.Get()) != 0;
    const HeifOptions options(heif_decoding_options_alloc());
    if (!options)
        return SusieOutOfMemory;
    options.Get()->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    result =
        ResultOf(heif_decode_image(file.primary.Get(), &decoded, heif_colorspace_RGB,
                                   alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.Get()));
    const HeifImage image(decoded);
    if (result != SusieSuccess)
        return result;
    const int width = heif_image_get_width(image.Get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.Get(), heif_channel_interleaved);
    const int channels = alpha ? 4 : 3;
    int stride = 0;
    const unsigned char* rows = heif_image_get_plane_readonly(image.Get(), heif_channel_interleaved, &stride);
    if (rows == nullptr || width <= 0 || height <= 0 || stride < width * channels ||
        heif_image_get_bits_per_pixel_range(image.Get(), heif_channel_interleaved) != 8)
        return SusieBrokenData;
    unsigned char* const pixels = AllocatePixels(width, height, channels);
    if (pixels == nullptr)
        return SusieOutOfMemory;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * channels;
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + y * row_bytes, rows + static_cast<std::size_t>(y) * stride, row_bytes);
    *picture = {pixels, width, height, channels};
    return SusieSuccess;
}

// libheif is C++ and not every allocation of its own is checked: on a 32-bit
// system a file's boxes can ask for a vector larger than the address space
// holds. No exception may leave a plug-in's export, so what escapes libheif
// stops here.
template <typename Call>
int Guarded(Call call)
{
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return SusieOutOfMemory;
    } catch (...) {
        return SusieBrokenData;
    }
}

}  // namespace

int ReadHeifHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    return Guarded([=] { return ReadHeader(data, size, header); });
}

int DecodeHeif(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile* profile,
               StoredPicture* picture)
{
    return Guarded([=] { return Decode(data, size, profile, picture); });
}
