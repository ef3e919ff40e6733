// The DIB a plug-in hands over, read by ConvertDibToImage32 with the sizes
// of both blocks, and block by block as a slot's tiles take it. The plug-in is someone else's code: the header may
// claim any size and depth, and either block may be shorter than the header promises. Each block is a heap copy of
// exactly its size, so a read outside it is an AddressSanitizer report; a picture the conversion accepts must have the
// header's size and opaque pixels below 32 bits, and every block of it (5 x 3 pixels, as tiles of that size would cut
// it) the same pixels.
//
// Input: two bytes (little-endian) giving the info block's size, the info
// block, then the pixel block (the rest).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/exact_copy.h"
#include "imaging/dib_conversion.h"
#include "imaging/dib_source.h"
#include "imaging/image32.h"

namespace {

std::uint32_t Word(const std::uint8_t* bytes, std::size_t size, std::size_t offset)
{
    if (offset + 4 > size)
        return 0;
    return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
           (std::uint32_t{bytes[offset + 3]} << 24);
}

void CheckAccepted(const Image32& image, const std::uint8_t* info, std::size_t info_size)
{
    const std::int32_t width = static_cast<std::int32_t>(Word(info, info_size, 4));
    const std::int32_t height = static_cast<std::int32_t>(Word(info, info_size, 8));
    const int bit_count = info_size >= 16 ? info[14] | (info[15] << 8) : 0;
    if (image.width != width || image.height != height || image.pixels == nullptr)
        std::abort();
    if (bit_count == 32)
        return;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        if ((image.pixels[i] >> 24) != 0xFF)
            std::abort();
    }
}

// Tiles of 5 x 3: their rows start inside bytes at 1 and 4 bits, and the
// last column and row of tiles are cut short.
void CheckBlocks(const Image32& image, const void* info, std::size_t info_size, const void* bits, std::size_t bits_size)
{
    constexpr int kTileWidth = 5;
    constexpr int kTileHeight = 3;
    DibSource source;
    if (ReadDibSource(source, info, info_size, bits, bits_size) != DibReadable)
        std::abort();
    std::uint32_t tile[kTileWidth * kTileHeight];
    for (int y = 0; y < image.height; y += kTileHeight) {
        for (int x = 0; x < image.width; x += kTileWidth) {
            const int width = image.width - x < kTileWidth ? image.width - x : kTileWidth;
            const int height = image.height - y < kTileHeight ? image.height - y : kTileHeight;
            ConvertDibBlock(source, x, y, width, height, tile, kTileWidth);
            for (int k = 0; k < height; ++k) {
                for (int j = 0; j < width; ++j) {
                    if (tile[k * kTileWidth + j] != image.pixels[static_cast<std::size_t>(y + k) * image.width + x + j])
                        std::abort();
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::size_t info_size = data[0] | (data[1] << 8);
    if (info_size > size - 2)
        info_size = size - 2;
    const std::uint8_t* const info_bytes = data + 2;
    const std::size_t bits_size = size - 2 - info_size;
    void* const info = ExactCopy(info_bytes, info_size);
    void* const bits = ExactCopy(info_bytes + info_size, bits_size);
    if (info != nullptr && bits != nullptr) {
        Image32 image;
        if (ConvertDibToImage32(image, info, info_size, bits, bits_size) == 1) {
            CheckAccepted(image, static_cast<const std::uint8_t*>(info), info_size);
            CheckBlocks(image, info, info_size, bits, bits_size);
        }
    }
    std::free(bits);
    std::free(info);
    return 0;
}
