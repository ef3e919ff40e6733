#include "imaging/dib_conversion.h"

#include "imaging/dib_source.h"

int ConvertDibToImage32(Image32& image, const void* info, std::size_t info_size, const void* bits,
                        std::size_t bits_size)
{
    DibSource source;
    const DibVerdict verdict = ReadDibSource(source, info, info_size, bits, bits_size);
    // A pixel block too short for its rows is refused before any memory is
    // taken for the picture.
    if (verdict == DibShortBlock) {
        image.Release();
        image.Reset();
        return 0;
    }
    if (!image.Create(source.dib.width, source.dib.height) || verdict != DibReadable)
        return 0;
    ConvertDibBlock(source, 0, 0, image.width, image.height, image.pixels, image.width);
    return 1;
}
