#include "spi/picture_decoder.h"

#include "spi/exif_orientation.h"
#include "spi/jpeg_tables.h"
#include "spi/png_chunks.h"
#include "spi/spi_result.h"
#include "spi/stb_image_setup.h"

#include <climits>
#include <cstring>

namespace {

// The file's bytes as stb_image reads them through its callbacks, so that the
// decoder can be caught asking for bytes past the end: stb_image would
// otherwise make up zeros for them and call a cut-off file a success.
struct ByteSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    // stb_image refills its own small buffer through the callback, always at
    // one address, the one of the very first call; a short read there is the
    // normal approach to the end. Any other read is for bytes the picture
    // needs.
    const char* refill_buffer;
    int ran_out;
};

int ReadSource(void* user, char* out, int count)
{
    ByteSource* source = static_cast<ByteSource*>(user);
    if (count <= 0)
        return 0;
    if (source->refill_buffer == nullptr)
        source->refill_buffer = out;
    const std::size_t left = source->size - source->at;
    const std::size_t wanted = static_cast<std::size_t>(count);
    const std::size_t given = wanted < left ? wanted : left;
    std::memcpy(out, source->data + source->at, given);
    source->at += given;
    if (given < wanted) {
        // Whatever the decoder does with a short read, it sees zeros, never
        // stale memory.
        std::memset(out + given, 0, wanted - given);
        if (given == 0 || out != source->refill_buffer)
            source->ran_out = 1;
    }
    return static_cast<int>(given);
}

void SkipSource(void* user, int count)
{
    ByteSource* source = static_cast<ByteSource*>(user);
    const std::size_t left = source->size - source->at;
    if (count < 0) {
        const std::size_t back = static_cast<std::size_t>(-static_cast<long long>(count));
        source->at -= back < source->at ? back : source->at;
    } else if (static_cast<std::size_t>(count) > left) {
        source->at = source->size;
        source->ran_out = 1;
    } else {
        source->at += static_cast<std::size_t>(count);
    }
}

int AtEndOfSource(void* user)
{
    const ByteSource* source = static_cast<const ByteSource*>(user);
    return source->at >= source->size;
}

int FailureResult()
{
    const char* reason = stbi_failure_reason();
    return reason != nullptr && std::strcmp(reason, "outofmem") == 0 ? kSpiOutOfMemory : kSpiBrokenData;
}

// Whether every alpha byte (the last of each pixel) of a picture with an
// alpha channel is 255.
int AllOpaque(const unsigned char* pixels, std::size_t pixel_count, int channels)
{
    for (std::size_t at = channels - 1; pixel_count > 0; --pixel_count, at += channels) {
        if (pixels[at] != 255)
            return 0;
    }
    return 1;
}

// A 16-bit PNM file holds big-endian samples, which stb_image keeps as they
// are but then reads as its own, little-endian words when it narrows them to
// 8 bits, so it would take each sample's low byte. Loaded as 16 bits, each
// sample's first byte in memory is its high byte, and the samples are
// narrowed here, in place, front to back.
unsigned char* LoadPnm16(const stbi_io_callbacks* callbacks, ByteSource* source, int* width, int* height,
                         int* channels)
{
    stbi_us* samples = stbi_load_16_from_callbacks(callbacks, source, width, height, channels, 0);
    if (samples == nullptr)
        return nullptr;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(samples);
    const std::size_t count = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height) * *channels;
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = bytes[2 * i];
    return bytes;
}

}  // namespace

int ReadPictureHeader(const unsigned char* data, std::size_t size, PictureHeader* header)
{
    const ImageFormat format = SniffImageFormat(data, size);
    if (format == ImageFormat::Unknown)
        return kSpiUnknownFormat;
    // stb_image counts bytes in int; no picture file comes near 2 GiB.
    if (size > static_cast<std::size_t>(INT_MAX))
        return kSpiOutOfMemory;
    // stb_image builds the Huffman tables while it reads the header.
    if (format == ImageFormat::Jpeg && !JpegTablesFit(data, size))
        return kSpiBrokenData;
    // It grows its buffer to the length a PNG chunk claims before reading it.
    if (format == ImageFormat::Png && !PngChunksFit(data, size))
        return kSpiBrokenData;
    int width = 0;
    int height = 0;
    int components = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &components)) {
        // stb_image refuses sides beyond its own limit before we see them.
        const char* reason = stbi_failure_reason();
        return reason != nullptr && std::strcmp(reason, "too large") == 0 ? kSpiOutOfMemory : kSpiBrokenData;
    }
    if (width <= 0 || height <= 0)
        return kSpiBrokenData;
    if (width > kMaxPictureSide || height > kMaxPictureSide ||
        static_cast<long long>(width) * height > kMaxPicturePixels)
        return kSpiOutOfMemory;
    header->format = format;
    header->width = width;
    header->height = height;
    header->has_alpha = components == 2 || components == 4;
    header->orientation = format == ImageFormat::Jpeg ? ReadExifOrientation(data, size) : 1;
    return kSpiSuccess;
}

int DecodePicture(const unsigned char* data, std::size_t size, DecodedPicture* picture)
{
    PictureHeader header;
    const int result = ReadPictureHeader(data, size, &header);
    if (result != kSpiSuccess)
        return result;
    ByteSource source{data, size, 0, nullptr, 0};
    const stbi_io_callbacks callbacks{ReadSource, SkipSource, AtEndOfSource};
    int width = 0;
    int height = 0;
    int channels = 0;
    // The pixels come in the file's own channels (stb_image's conversion to
    // another count reads past its block for 16-bit PNM files, and the DIB
    // writer takes any count), except for JPEG: its colour conversion has a
    // SIMD path only for 4 bytes a pixel, which makes the decode of a photo
    // markedly faster; the fourth byte is a filler of 255.
    const int wanted = header.format == ImageFormat::Jpeg ? 4 : 0;
    const bool pnm16 = header.format == ImageFormat::Pnm && stbi_is_16_bit_from_memory(data, static_cast<int>(size));
    unsigned char* pixels = pnm16 ? LoadPnm16(&callbacks, &source, &width, &height, &channels)
                                  : stbi_load_from_callbacks(&callbacks, &source, &width, &height, &channels, wanted);
    if (pixels == nullptr)
        return FailureResult();
    if (wanted != 0)
        channels = wanted;
    // The header and the decoder must agree, or the walk would leave the block.
    if (source.ran_out || width != header.width || height != header.height || channels < 1 || channels > 4) {
        stbi_image_free(pixels);
        return kSpiBrokenData;
    }
    const std::size_t pixel_count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const int has_alpha = header.has_alpha && (channels == 2 || channels == 4);
    picture->pixels = pixels;
    picture->channels = channels;
    picture->bit_count = has_alpha && !AllOpaque(pixels, pixel_count, channels) ? 32 : 24;
    picture->walk = OrientationWalk(header.orientation, width, height);
    return kSpiSuccess;
}

void ReleaseDecodedPicture(DecodedPicture* picture)
{
    stbi_image_free(picture->pixels);
    picture->pixels = nullptr;
}
