#ifndef MOSSFERN_SPI_HEIF_HEIF_AV1_DECODER_H
#define MOSSFERN_SPI_HEIF_HEIF_AV1_DECODER_H

#include <libheif/heif_plugin.h>

// libheif's AV1 decoder, over dav1d, decoding on the thread that asks:
// libheif's own dav1d decoder leaves dav1d to start one thread per
// processor, and under Wine their starts and hand-overs cost more than the
// extra cores gain on one still picture. dav1d's log is
// silenced (on 32-bit systems it reports the frame size limit it lowers).
// Its priority is above the built-in decoder's, so libheif picks this one.
const heif_decoder_plugin* Av1DecoderPlugin();

#endif
