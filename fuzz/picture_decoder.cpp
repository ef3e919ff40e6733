// The bundled plug-in's road from the bytes of a picture file to the DIB it
// hands over, and on into the saver's conversion: the header read, the
// decode (stb_image behind the plug-in's own checks), the upright walk and
// the DIB writer, then ConvertDibToImage32 with the sizes of both blocks.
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

#include "fuzz/exact_copy.h"
#include "imaging/dib_conversion.h"
#include "imaging/image32.h"
#include "spi/dib_writer.h"
#include "spi/picture_decoder.h"

namespace {

constexpr long long kFuzzedPixels = 4LL * 1024 * 1024;

// The DIB of a decoded picture, as the plug-in's GetPicture builds it, then
// converted as the saver converts it.
void CheckDib(const DecodedPicture& picture)
{
    const PixelWalk& walk = picture.walk;
    const std::size_t bits_size = DibBitsSize(walk.width, walk.height, picture.bit_count);
    unsigned char* const info = static_cast<unsigned char*>(std::malloc(kDibHeaderSize));
    unsigned char* const bits = static_cast<unsigned char*>(std::malloc(bits_size));
    if (info != nullptr && bits != nullptr) {
        WriteDibHeader(info, walk.width, walk.height, picture.bit_count);
        WriteDibPixels(bits, picture.bit_count, picture.pixels, picture.channels, walk);
        Image32 image;
        if (ConvertDibToImage32(image, info, kDibHeaderSize, bits, bits_size) != 1 || image.width != walk.width ||
            image.height != walk.height)
            std::abort();
    }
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
    if (ReadPictureHeader(file, size, &header) == 0 &&
        static_cast<long long>(header.width) * header.height <= kFuzzedPixels) {
        if (header.width <= 0 || header.height <= 0 || header.orientation < 1 || header.orientation > 8)
            std::abort();
        DecodedPicture picture;
        if (DecodePicture(file, size, &picture) == 0) {
            if (picture.bit_count != 24 && picture.bit_count != 32)
                std::abort();
            CheckDib(picture);
            ReleaseDecodedPicture(&picture);
        }
    }
    std::free(file);
    return 0;
}
