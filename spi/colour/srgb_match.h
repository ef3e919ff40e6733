#ifndef MOSSFERN_SPI_COLOUR_SRGB_MATCH_H
#define MOSSFERN_SPI_COLOUR_SRGB_MATCH_H

#include <lcms2.h>

// True when converting pixels of `profile` into sRGB would give back the same
// 8-bit values: a matrix-and-curves RGB profile (no lookup tables, which the
// perceptual intent would take instead) whose colorants are sRGB's and whose
// three curves are sRGB's curve to within half a level, or a grey profile
// whose curve is. Camera, editor and system sRGB profiles differ in their
// names, versions and curve tables, never in these.
bool MatchesSrgb(cmsHPROFILE profile);

#endif
