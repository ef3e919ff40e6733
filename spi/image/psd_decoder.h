#ifndef MOSSFERN_SPI_IMAGE_PSD_DECODER_H
#define MOSSFERN_SPI_IMAGE_PSD_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// The composite (merged) image of a Photoshop file, version 1, raw or
// PackBits-compressed, in every colour mode it can hold: bitmap (1 bit),
// grey, indexed (the colour-mode data's palette), RGB, CMYK (through the
// file's CMYK profile when colour profiles are on and it has one, else the
// plain ink sum), Lab (into sRGB), multichannel and duotone (their first
// channel as grey), at 8, 16 or 32 (float) bits. Samples are narrowed to 8
// bits with rounding. The composite is see-through only when the layer info
// says its first extra channel is the merged transparency (a negative layer
// count), for grey, RGB, CMYK and Lab. Photoshop stores such a
// composite blended onto white; for grey and RGB the blend is undone at the
// samples' precision (CMYK and Lab keep their colours, as ImageMagick shows
// them).

// Whether the bytes begin with "8BPS" and the version 1 (big-endian);
// version 2 is the large-document format, which the decoder does not read.
bool SniffPsd(const unsigned char* data, std::size_t size);

// 0, 3 for a header of another kind or one that is broken, 4 for a picture
// beyond the size limits.
int ReadPsdHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels (1 or 3 channels, 2 or 4 with alpha); 3 for data that is broken
// or ends early, 4 when memory runs out. The hook is told only at the end,
// by the caller. With a `profile` (none: colour profiles are not looked
// for), the ICC profile among the file's image resources comes back in it.
int DecodePsd(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
              StoredPicture* picture);

#endif
