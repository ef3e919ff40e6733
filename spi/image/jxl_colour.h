#ifndef MOSSFERN_SPI_IMAGE_JXL_COLOUR_H
#define MOSSFERN_SPI_IMAGE_JXL_COLOUR_H

#include "spi/colour/colour_profile.h"

#include <jxl/decode.h>

// The colour space of the pixels a JPEG XL decode gives (libjxl's "data"
// target: the file's own colour space, as djxl writes it), for the shared
// colour step: the ICC profile libjxl holds or makes for it, after its
// colour encoding event. Nothing for sRGB (RGB or grey, by its encoded
// fields, its curve sRGB's or the gamma 0.45455 that sRGB PNGs carry),
// which every picture is shown as, nor for PQ and HLG, whose light beyond a
// display's white no profile into sRGB holds without tone mapping: those
// stay as stored. Asking libjxl for sRGB pixels instead was seen to
// move a lossy sRGB picture's colours by up to 4 levels.
void TakeJxlProfile(const JxlDecoder* decoder, ColourProfile* profile);

#endif
