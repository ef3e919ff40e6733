#ifndef MOSSFERN_SPI_HEIF_HEIF_OWN_DECODERS_H
#define MOSSFERN_SPI_HEIF_HEIF_OWN_DECODERS_H

// Registers the plug-in's own HEVC and AV1 decoders with libheif, once for
// the process, however many threads call it; libheif then prefers them to
// its built-in ones. Call before the first context is read.
void RegisterOwnHeifDecoders();

#endif
