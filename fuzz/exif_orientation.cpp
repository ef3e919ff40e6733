// The bundled plug-in's EXIF reader: the JPEG segment walk up to the first
// scan and the TIFF directory inside an Exif APP1 segment. The file is a
// heap copy of exactly its bytes, so a read past its end is an
// AddressSanitizer report; the answer is always an orientation 1 to 8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/exact_copy.h"
#include "spi/decode/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    unsigned char* const file = ExactCopy(data, size);
    if (file == nullptr)
        return 0;
    const int orientation = ReadExifOrientation(file, size);
    std::free(file);
    if (orientation < 1 || orientation > 8)
        std::abort();
    return 0;
}
