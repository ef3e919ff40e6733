#ifndef MOSSFERN_SPI_COLOUR_CICP_PROFILE_H
#define MOSSFERN_SPI_COLOUR_CICP_PROFILE_H

#include "spi/colour/colour_profile.h"

// Pictures coded as video frames (HEIC, AVIF) may name their colour space by
// the code points of ITU-T H.273 instead of an ICC profile: the colour
// primaries and the transfer characteristics (beside the matrix and range
// that only turn YCbCr into RGB, which libheif applies as it decodes). This
// builds the RGB profile they name, so that the one colour step converts the
// picture as it does any ICC profile's.
//
// Primaries: 1 (BT.709, sRGB's), 2 (unspecified: taken as BT.709), 4
// (BT.470 M), 5 (BT.470 B, G), 6 and 7 (SMPTE 170M, 240M), 8 (generic film),
// 9 (BT.2020), 11 (DCI-P3), 12 (Display P3) and 22 (EBU 3213). Transfer: 13
// and 2 (sRGB's curve), 1, 6, 14 and 15 (BT.709's), 7 (SMPTE 240M), 4 and 5
// (gamma 2.2 and 2.8) and 8 (linear light).
//
// False, and no profile, when there is nothing to do (sRGB's primaries with
// sRGB's curve, the numbers every untagged picture is shown with) or nothing
// sound to do: PQ (16) and HLG (18) describe light beyond a display's white
// that no profile into sRGB can hold without tone mapping, and those and
// every other code point leave the picture as stored.
bool MakeCicpProfile(int primaries, int transfer, ColourProfile* profile);

#endif
