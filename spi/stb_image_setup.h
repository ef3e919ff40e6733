#pragma once

// stb_image as the bundled plug-in uses it: only the formats the plug-in
// claims, and no file or floating-point loading (the plug-in hands the
// decoder bytes that it has read itself). stb's own limit on a side stays at
// its default, far above the plug-in's: the plug-in must see the true size to
// answer a picture too large to hold with the out-of-memory code.
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PSD
#define STBI_ONLY_PNM
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
// stb keeps SSE2 off for 32-bit MinGW because a caller built by another
// compiler may enter with a stack aligned to 4 bytes only; the plug-in's
// exports are compiled with -mstackrealign, so the JPEG decoder may use it.
#define STBI_MINGW_ENABLE_SSE2
// stb_image does not clear the JPEG decoder it allocates, so a scan that uses
// a Huffman table no DHT segment defined reads whatever the heap left there,
// and a stale table sends the symbol index far outside it. Zeroed blocks
// make such a table empty, and the decode ends in a clean error instead.
#define STBI_MALLOC(size) calloc(1, size)
#define STBI_REALLOC(block, size) realloc(block, size)
#define STBI_FREE(block) free(block)

#include <stb_image.h>
