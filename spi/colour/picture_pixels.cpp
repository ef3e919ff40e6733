/*
 * Lets decoders use hooks and gates that may be null, and allocates their pixel blocks.
 */
#include "spi/colour/picture_pixels.h"

#include <cstdint>
#include <cstdlib>

int ProgressStops(const ProgressHook* progress, int rows)
{
    return progress != nullptr && progress->rows_done(progress->context, rows) != 0;
}

void PassWriteGate(const WriteGate* gate, const unsigned char* lowest)
{
    if (gate != nullptr)
        gate->before_write(gate->context, lowest);
}

unsigned char* AllocatePixels(int width, int height, int channels)
{
    if (width <= 0 || height <= 0 || channels <= 0)
        return nullptr;
    // Multiplied in 64 bits, as int would overflow: 40000 x 30000 x 4 is 4,800,000,000, which a
    // 32-bit build refuses below.
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(channels);
    if (bytes > SIZE_MAX)
        return nullptr;
    return static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(bytes)));
}
