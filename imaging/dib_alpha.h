#ifndef MOSSFERN_IMAGING_DIB_ALPHA_H
#define MOSSFERN_IMAGING_DIB_ALPHA_H

#include <cstddef>

// Whether a plug-in's DIB carries transparency to honour: only a 32-bit DIB
// has an alpha byte, and one whose alpha is 0 in every pixel is an opaque
// picture, as Susie hosts take it (many plug-ins leave the fourth byte 0).
// 1 when the DIB is 32 bits deep, of positive size, its pixel block holds
// its rows, and some pixel's alpha is not 0; else 0.
int DibCarriesAlpha(const void* info, std::size_t info_size, const void* bits, std::size_t bits_size);

#endif
