#ifndef MOSSFERN_SPI_COLOUR_PICTURE_COLOUR_H
#define MOSSFERN_SPI_COLOUR_PICTURE_COLOUR_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

// The colour step for a decoded picture: its pixels become sRGB through the
// profile its file carried. Grey pictures with a grey profile stay grey in
// sRGB, and grey pixels with alpha keep their alpha; colour pictures are
// converted in place, and so are grey ones that their decoder spread over
// red, green and blue, when the profile is a grey one. A grey picture becomes red, green, blue (and alpha) in
// a block of its own, and stays as it was when memory for that runs out.
// Nothing changes when the conversion has nothing (sound) to do.
void ApplyColourProfile(const ColourProfile& profile, StoredPicture* picture);

#endif
