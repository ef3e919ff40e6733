#ifndef MOSSFERN_SPI_HEIF_HEIF_GRID_TILES_H
#define MOSSFERN_SPI_HEIF_HEIF_GRID_TILES_H

#include <cstddef>

// What the primary item of a HEIF file derives from, by its 'dimg'
// references in the meta box's iref, read in one walk over them. Only the
// bytes within `size` are looked at; boxes that cannot be read give the
// defaults (libheif then says what is wrong).
struct PrimaryTiles {
    // How many tiles the primary names: 0 for a picture that is no grid.
    long count = 0;
    // Whether the references (a grid's tiles, and theirs) lead back to an
    // item on the way, a grid among its own tiles for one. libheif 1.15
    // follows them without looking: every tile of such a grid decodes the
    // grid again, each on threads of its own, until a decode of a few
    // kilobytes ran for minutes with thousands of threads and took every
    // byte of memory.
    bool derives_from_itself = false;
};
PrimaryTiles ReadPrimaryTiles(const unsigned char* data, std::size_t size);

// Whether a grid of `tiles` is too costly for the picture it shows. Every
// tile costs a decoder's start (and, with libheif's parallel tiles, a
// thread) however few pixels it has, so a file of a few kilobytes naming
// tens of thousands of tiny tiles took a minute under Wine to decode, or to
// refuse at its last tile. Phones store 512 x 512 tiles: the largest
// picture taken (16384 x 16384) needs 1,024 of them. More are refused
// unless they average at least 256 x 256 pixels.
bool TooManyTiles(long tiles, int width, int height);

#endif
