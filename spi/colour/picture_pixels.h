#ifndef MOSSFERN_SPI_COLOUR_PICTURE_PIXELS_H
#define MOSSFERN_SPI_COLOUR_PICTURE_PIXELS_H

#include <cstddef>

// What every format's decoder shares: the stored picture it hands back and
// the hook through which it reports how far it has come.

// Told how many of the picture's stored rows are decoded, now and then; a
// non-zero answer stops the decode, which then gives SusieAborted.
struct ProgressHook {
    int (*rows_done)(void* context, int rows);
    void* context;
};

// 1 when the hook asks to stop; a null hook never does.
int ProgressStops(const ProgressHook* progress, int rows);

// Asked before a decoder writes into a DIB's pixel block at or above
// `lowest`; returns once those bytes may be written. A DIB's rows go
// bottom-up, so a decode that writes it row by row moves down the block.
struct WriteGate {
    void (*before_write)(void* context, const unsigned char* lowest);
    void* context;
};

// Waits at the gate; a null gate never waits.
void PassWriteGate(const WriteGate* gate, const unsigned char* lowest);

// A format's header as it concerns the DIB: the stored size, 32 bits when
// the format's pixels can be see-through (an alpha channel, a transparent
// colour), else 24, and how the stored picture turns upright (EXIF
// orientation, 1 to 8; 1 for formats that record none). GetPictureInfo
// reports the bits; GetPicture delivers them.
struct StoredHeader {
    int width;
    int height;
    int bit_count;
    int orientation = 1;
};

// The pixels a decoder hands back, rows top-down as stored, `channels` bytes a
// pixel: 1 grey, 2 grey and alpha, 3 red, green, blue, 4 and alpha. The
// block comes from AllocatePixels and goes back with std::free.
struct StoredPicture {
    unsigned char* pixels;
    int width;
    int height;
    int channels;
};

// A block for width x height pixels of `channels` bytes, or none when memory
// runs out (or the size does not fit in memory at all).
unsigned char* AllocatePixels(int width, int height, int channels);

#endif
