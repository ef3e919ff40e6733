#include "imaging/dib_alpha.h"

#include <cstdint>

#include "imaging/dib_info.h"

int DibCarriesAlpha(const void* info, std::size_t info_size, const void* bits, std::size_t bits_size)
{
    const DibInfo dib = ReadDibInfo(info, info_size);
    if (dib.bit_count != 32 || dib.width <= 0 || dib.height <= 0 || !bits) {
        return 0;
    }
    const std::uint64_t pixels = std::uint64_t{static_cast<std::uint32_t>(dib.width)} * dib.height;
    if (pixels > bits_size / 4) {
        return 0;
    }
    // Rows of 32-bit pixels carry no padding: the alpha bytes are every
    // fourth byte of one run.
    const std::uint8_t* const bytes = static_cast<const std::uint8_t*>(bits);
    for (std::uint64_t i = 0; i < pixels; ++i) {
        if (bytes[i * 4 + 3] != 0) {
            return 1;
        }
    }
    return 0;
}
