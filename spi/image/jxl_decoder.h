#ifndef MOSSFERN_SPI_IMAGE_JXL_DECODER_H
#define MOSSFERN_SPI_IMAGE_JXL_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// JPEG XL through libjxl: lossy and lossless, grey and colour, with or
// without alpha (32 bits, colours unpremultiplied), the first frame of an
// animation, and a JPEG stored losslessly inside decoded to its pixels.
// The orientation in the header goes to the shared upright walk, as a
// JPEG's EXIF orientation does. The pixels are those of the file's own
// colour space, as djxl writes them (sRGB for nearly every photo), and with
// a `profile` to fill, its ICC profile goes to the shared colour step
// (spi/image/jxl_colour.h). The decode runs on the plug-in's own pool
// (spi/image/jxl_thread_pool.h), whose threads have all ended when it returns.

// Whether the bytes begin as a bare codestream (FF 0A) or as the container,
// whose first box is the 12-byte signature box "JXL ".
bool SniffJxl(const unsigned char* data, std::size_t size);

// 0 and the stored size, bits and orientation; 3 for a header libjxl
// refuses or one cut short, 4 when memory runs out.
int ReadJxlHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels (1 to 4 channels); 3 for data that is broken or ends
// early, 4 when memory runs out. libjxl reports no rows on its way, so
// `progress` is left to the caller.
int DecodeJxl(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
              StoredPicture* picture);

// The same for an opaque picture that needs no turn, into a 24-bit DIB
// block as spi/decode/picture_format.h describes it.
int DecodeJxlToDib(const unsigned char* data, std::size_t size, bool colour, const ProgressHook* progress,
                   const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride);

// The same for an opaque picture that needs no turn, straight into a 24-bit
// DIB block (spi/decode/picture_format.h), with `colour` through its profile.
int DecodeJxlToDib(const unsigned char* data, std::size_t size, bool colour, const ProgressHook* progress,
                   const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride);

#endif
