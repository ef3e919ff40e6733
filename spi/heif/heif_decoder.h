#ifndef MOSSFERN_SPI_HEIF_HEIF_DECODER_H
#define MOSSFERN_SPI_HEIF_HEIF_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// HEIC and AVIF through libheif, with libde265 for HEVC and dav1d for AV1:
// the primary image only (thumbnails, depth maps and other auxiliary images
// are not shown), grid images assembled from their tiles, its rotation,
// mirroring and clean-aperture crop applied as the file asks, so the size
// reported is the size shown. An alpha auxiliary image gives 32 bits; 10-
// and 12-bit samples keep their high 8 bits. libheif's own limit on a
// picture's side is set to the plug-in's, so no tile or grid beyond it is
// ever allocated. The libraries' threads have all ended when a call returns.

// Whether the bytes begin with an ftyp box that names, as its major or one
// of its compatible brands, an HEVC picture brand (heic, heix, hevc, heim,
// heis), a generic HEIF one (mif1, msf1): SniffHeic; or an AV1 one (avif,
// avis): SniffAvif.
bool SniffHeic(const unsigned char* data, std::size_t size);
bool SniffAvif(const unsigned char* data, std::size_t size);

// 0 and the shown size, or 2 for a file libheif does not take for HEIF, 3
// for a broken or unsupported file, 4 for a picture beyond libheif's limits
// or when memory runs out.
int ReadHeifHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels (3 or 4 channels), and with a `profile` to fill, the
// colour space its colr property names (spi/heif/heif_colour.h); otherwise as
// ReadHeifHeader, 3 also for coded data the decoders refuse. The decoders
// report no rows on their way, so `progress` is left to the caller.
int DecodeHeif(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
               StoredPicture* picture);

#endif
