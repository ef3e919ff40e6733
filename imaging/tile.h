#ifndef MOSSFERN_IMAGING_TILE_H
#define MOSSFERN_IMAGING_TILE_H

#include <cstdint>

// One square block of a tiled picture, or (kind 0, no pixels) one of the
// pool's list ends. Pixels are in the layout and row order of an Image32.
struct Tile {
    std::int32_t kind;  // 1 for a tile the pool made, 0 for a list end
    std::uint32_t* pixels;
    std::int32_t column;  // where the tile sits in its TiledImage's grid
    std::int32_t row;
    std::int32_t used_width;  // how much of the tile holds picture pixels
    std::int32_t used_height;
    std::int32_t width;  // the row length of pixels
    std::int32_t height;
    Tile* next;
    Tile* prev;
};

constexpr std::int32_t kPoolTile = 1;

#endif
