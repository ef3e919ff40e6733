// A bundled plug-in's road from the bytes of a picture file to the DIB it
// hands over, and on into the saver's conversion: the header read, the
// decode (for the image plug-in libjpeg-turbo, libpng, giflib, libtiff,
// libwebp, libjxl, the BMP, TGA, PSD and PNM readers; for the HEIF
// plug-in, in heif_picture_decoder, libheif over libde265 and dav1d; all
// built with the fuzz flags), the upright walk and the DIB writer, then
// ConvertDibToImage32 with the sizes of both blocks, and the decode straight
// into a DIB against the writer's.
// The file and both DIB blocks are heap blocks of exactly their size, so a
// read or write outside one is an AddressSanitizer report.
//
// Pictures the plug-in accepts may reach its limit of 256 megapixels; a
// decode that large only costs time here (the loops are the same for every
// size), so inputs whose header claims more than 4 megapixels stop after the
// header read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/exact_copy.h"
#include "imaging/dib_conversion.h"
#include "imaging/image32.h"
#include "spi/decode/dib_writer.h"
#include "spi/decode/picture_decoder.h"
#include "spi/plugin/picture_plugin.h"

namespace {

constexpr long long kFuzzedPixels = 4LL * 1024 * 1024;

// The DIB of a decoded picture, as the DIB writer builds it, then converted
// as the saver converts it. The plug-in's own road, the decode straight into
// the DIB's block, must give the same bytes.
void CheckDib(const unsigned char* file, std::size_t size, const PictureHeader& header, const DecodedPicture& picture)
{
    const PixelWalk& walk = picture.walk;
    const std::size_t bits_size = DibBitsSize(walk.width, walk.height, picture.bit_count);
    unsigned char* const info = static_cast<unsigned char*>(std::malloc(kDibHeaderSize));
    unsigned char* const bits = static_cast<unsigned char*>(std::malloc(bits_size));
    unsigned char* const direct = static_cast<unsigned char*>(std::malloc(bits_size));
    if (info != nullptr && bits != nullptr && direct != nullptr) {
        WriteDibHeader(info, walk.width, walk.height, picture.bit_count);
        WriteDibPixels(bits, picture.bit_count, picture.pixels, picture.channels, walk);
        Image32 image;
        if (ConvertDibToImage32(image, info, kDibHeaderSize, bits, bits_size) != 1 || image.width != walk.width ||
            image.height != walk.height)
            std::abort();
        if (DecodePictureToDib(file, size, header, PluginSettings(), nullptr, nullptr, direct) != 0 ||
            std::memcmp(direct, bits, bits_size) != 0)
            std::abort();
    }
    std::free(direct);
    std::free(bits);
    std::free(info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    unsigned char* const file = ExactCopy(data, size);
    if (file == nullptr)
        return 0;
    PictureHeader header;
    if (ReadPictureHeader(ExportedPlugin().formats, file, size, &header) == 0 &&
        static_cast<long long>(header.width) * header.height <= kFuzzedPixels) {
        if (header.width <= 0 || header.height <= 0 || header.orientation < 1 || header.orientation > 8)
            std::abort();
        DecodedPicture picture;
        if (DecodePicture(ExportedPlugin().formats, file, size, PluginSettings(), nullptr, &picture) == 0) {
            if (picture.bit_count != 24 && picture.bit_count != 32)
                std::abort();
            CheckDib(file, size, header, picture);
            ReleaseDecodedPicture(&picture);
        }
    }
    std::free(file);
    return 0;
}
