#ifndef MOSSFERN_SPI_IMAGE_STB_IMAGE_SETUP_H
#define MOSSFERN_SPI_IMAGE_STB_IMAGE_SETUP_H

// stb_image as the bundled plug-in uses it: only the formats no reference
// library covers, and no file or floating-point loading (the plug-in hands
// the decoder bytes that it has read itself). stb's own limit on a side stays
// at its default, far above the plug-in's: the plug-in must see the true size
// to answer a picture too large to hold with the out-of-memory code. Its
// blocks come from malloc, so the plug-in frees them with free as every
// other decoder's.
#define STBI_ONLY_TGA
#define STBI_ONLY_PNM
#define STBI_NO_STDIO
#define STBI_NO_LINEAR

#include <stb_image.h>

#endif
