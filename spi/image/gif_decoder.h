#ifndef MOSSFERN_SPI_IMAGE_GIF_DECODER_H
#define MOSSFERN_SPI_IMAGE_GIF_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// GIF through giflib: the first frame, placed on its logical screen (grown to
// hold the frame when the frame reaches beyond it), interlaced or not. The
// picture is 32 bits when the frame has a transparent colour or leaves part
// of the screen uncovered; both are shown see-through. A pixel whose index
// lies beyond the colour table is black.

// Whether the bytes begin with "GIF87a" or "GIF89a".
bool SniffGif(const unsigned char* data, std::size_t size);

// 0, or 3 for a header, colour table or first frame descriptor that is
// broken or missing, 4 when memory runs out.
int ReadGifHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels; 3 for LZW data that is broken or ends early, 4 when
// memory runs out.
// The hook is told only at the end, by the caller. GIF carries no colour
// profile: `profile` stays as it is.
int DecodeGif(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
              StoredPicture* picture);

#endif
