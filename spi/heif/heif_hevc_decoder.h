#ifndef MOSSFERN_SPI_HEIF_HEIF_HEVC_DECODER_H
#define MOSSFERN_SPI_HEIF_HEIF_HEVC_DECODER_H

#include <libheif/heif_plugin.h>

// libheif's HEVC decoder, over libde265, decoding on the thread that asks.
// libheif's own libde265 decoder starts a worker thread for every picture
// and hands it each slice; under Wine every hand-over is a round trip
// through wineserver, which took most of a 12-megapixel photo's decode.
// Its priority is above the built-in decoder's, so libheif picks this one.
const heif_decoder_plugin* HevcDecoderPlugin();

#endif
