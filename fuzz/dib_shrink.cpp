// The DIB a plug-in hands over, shrunk by ShrinkDibToImage32 with the sizes
// of both blocks, as the show shrinks a large picture, and looked at by
// DibCarriesAlpha. The header may claim any size and depth and either block
// may be short; each block is a heap copy of exactly its size, so a read
// outside it is an AddressSanitizer report. A picture the shrink accepts
// must have the asked size and a block.
//
// Input: two bytes (little-endian) giving the info block's size, one byte
// each for the width and height to shrink to (taken modulo the header's
// sizes, so never larger), the info block, then the pixel block (the rest).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/exact_copy.h"
#include "imaging/dib_alpha.h"
#include "imaging/dib_info.h"
#include "imaging/dib_shrink.h"
#include "imaging/image32.h"

namespace {

int TargetSide(std::uint8_t pick, std::int32_t side)
{
    return side > 0 ? 1 + static_cast<int>(pick % static_cast<std::uint32_t>(side)) : 1 + pick;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::size_t info_size = data[0] | (data[1] << 8);
    if (info_size > size - 4)
        info_size = size - 4;
    const std::uint8_t* const info_bytes = data + 4;
    const std::size_t bits_size = size - 4 - info_size;
    void* const info = ExactCopy(info_bytes, info_size);
    void* const bits = ExactCopy(info_bytes + info_size, bits_size);
    if (info != nullptr && bits != nullptr) {
        DibCarriesAlpha(info, info_size, bits, bits_size);
        const DibInfo dib = ReadDibInfo(info, info_size);
        const int width = TargetSide(data[2], dib.width);
        const int height = TargetSide(data[3], dib.height);
        Image32 image;
        if (ShrinkDibToImage32(image, info, info_size, bits, bits_size, width, height) == 1 &&
            (image.width != width || image.height != height || image.pixels == nullptr))
            std::abort();
    }
    std::free(bits);
    std::free(info);
    return 0;
}
