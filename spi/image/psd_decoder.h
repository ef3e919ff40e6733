#ifndef MOSSFERN_SPI_IMAGE_PSD_DECODER_H
#define MOSSFERN_SPI_IMAGE_PSD_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// The composite image of a Photoshop file (version 1, RGB colour mode, 8 or
// 16 bits a sample, raw or PackBits-compressed). The first three channels are
// red, green and blue (missing ones are 0), a fourth is alpha; 16-bit samples
// keep their high byte. Photoshop stores a see-through composite blended
// onto white; the blend is undone, each colour kept within 0 to 255.

// Whether the bytes begin with "8BPS" and the version 1 (big-endian);
// version 2 is the large-document format, which the decoder does not read.
bool SniffPsd(const unsigned char* data, std::size_t size);

// 0, or 3 for a header of another kind or one that is broken.
int ReadPsdHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels (3 channels, or 4 with alpha); 3 for data that is broken
// or ends early, 4 when memory runs out. The hook is told only at the end,
// by the caller. With a `profile` (none: colour profiles are not looked
// for), the ICC profile among the file's image resources comes back in it.
int DecodePsd(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
              StoredPicture* picture);

#endif
