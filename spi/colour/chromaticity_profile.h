#ifndef MOSSFERN_SPI_COLOUR_CHROMATICITY_PROFILE_H
#define MOSSFERN_SPI_COLOUR_CHROMATICITY_PROFILE_H

#include "spi/colour/colour_profile.h"

// A PNG without an ICC profile or sRGB chunk may still say what its numbers
// mean, with its cHRM chunk (the white point and the three primaries, as CIE
// x, y) and its gAMA chunk (the exponent that encoded the light). The PNG
// standard has a decoder build the colour space from them; this builds
// it as an ICC profile, so that the one colour step handles it.

struct Chromaticities {
    double white_x, white_y;
    double red_x, red_y;
    double green_x, green_y;
    double blue_x, blue_y;
};

// The profile for pixels with these chromaticities (none: sRGB's) and this
// encoding gamma (0: none, which is sRGB's curve): RGB, or grey for a grey
// picture, which takes only the white point. A gamma within a fifth of a
// per cent of 1 / 2.2 counts as sRGB's curve, since 0.45455 is what the PNG
// standard tells sRGB writers to store beside their sRGB chunk. False,
// and no profile, when the chunks describe no colour space (a gamma of 0 or
// beyond reason, primaries that do not make a space) or memory runs out.
bool MakeChromaticityProfile(const Chromaticities* chromaticities, double gamma, bool grey, ColourProfile* profile);

#endif
