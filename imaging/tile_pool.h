#ifndef MOSSFERN_IMAGING_TILE_POOL_H
#define MOSSFERN_IMAGING_TILE_POOL_H

#include <cstdint>

#include "imaging/tile.h"

// The tiles that every tiled picture takes its blocks from. Tiles go back to
// the pool when a picture is dropped and are handed out again, last freed
// first, so that showing picture after picture does not allocate and free
// large blocks each time. The pool only grows, until Destroy.
//
// Two doubly linked lists, each between a head and a tail record held in the
// pool itself: the tiles handed out and the free tiles. The pool owns every
// tile of both. The free list holds total_tiles - tiles_in_use tiles.
class TilePool {
public:
    TilePool(int tile_size, int initial_count);
    TilePool(const TilePool&) = delete;
    TilePool& operator=(const TilePool&) = delete;
    ~TilePool();

    // Empty lists of tile_size tiles, then Grow(tile_size, initial_count).
    void Init(int tile_size, int initial_count);
    // Puts count new tiles of size x size pixels at the front of the free
    // list, in the order made. Returns 0, adding none, when memory runs out
    // before all are made; else 1.
    int Grow(int size, int count);
    // Hands out the first free tile, growing the pool by 40 first when none
    // is free. nullptr when no tile is free and none can be made.
    Tile* Acquire();
    // Takes a handed-out tile back to the front of the free list; its
    // position, used size and pixels stay as they are.
    void ReleaseTile(Tile* tile);
    // Frees every tile of both lists with its pixels; the pool is then empty.
    void Destroy();

    std::int32_t total_tiles;
    std::int32_t tiles_in_use;
    std::int32_t tile_size;
    Tile used_head;
    Tile used_tail;
    Tile free_head;
    Tile free_tail;
    Tile* used_list;
    Tile* free_list;
};

// The number of tiles Acquire adds when it finds none free.
constexpr int kAcquireGrowth = 40;

#endif
