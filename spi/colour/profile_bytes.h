#ifndef MOSSFERN_SPI_COLOUR_PROFILE_BYTES_H
#define MOSSFERN_SPI_COLOUR_PROFILE_BYTES_H

#include "spi/colour/colour_profile.h"

#include <lcms2.h>

// The bytes of a profile this plug-in built from a file's colour fields (PNG
// chunks, HEIF code points), as the one colour step takes every profile.
// The header's creation time is cleared: it would make every picture's
// profile a new one to the transform cache, each second, where the same
// fields must give the same bytes. False, and no profile, when lcms2 cannot
// write it or memory runs out.
bool SaveProfileBytes(cmsHPROFILE made, ColourProfile* profile);

#endif
