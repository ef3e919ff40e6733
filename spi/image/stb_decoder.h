#ifndef MOSSFERN_SPI_IMAGE_STB_DECODER_H
#define MOSSFERN_SPI_IMAGE_STB_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// TGA and binary PNM through stb_image, the formats for which no
// reference library is at hand. The pixels come in the file's own channels;
// 16-bit PNM samples keep their high byte.

// 0, or 3 for a header stb_image refuses, 4 for a side beyond its limit.
int ReadStbHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels; 3 for data that is broken or ends early, 4 when memory
// runs out. The hook is told only at the end, by the caller. `profile`
// stays as it is.
int DecodeWithStb(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
                  StoredPicture* picture);

#endif
