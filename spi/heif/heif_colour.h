#ifndef MOSSFERN_SPI_HEIF_HEIF_COLOUR_H
#define MOSSFERN_SPI_HEIF_HEIF_COLOUR_H

#include "spi/colour/colour_profile.h"

#include <libheif/heif.h>

// The colour space a HEIC or AVIF picture's colr property names, for the
// shared colour step: its ICC profile (prof or rICC) as stored, or the
// profile its nclx primaries and transfer characteristics describe
// (spi/colour/cicp_profile.h). A file with both gives the ICC profile, which
// describes the colours; the nclx matrix and range have then already turned
// YCbCr into RGB inside libheif. Nothing for a picture without colr, or
// with sRGB's code points.
void TakeHeifProfile(const heif_image_handle* primary, ColourProfile* profile);

#endif
