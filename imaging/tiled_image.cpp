#include "imaging/tiled_image.h"

#include <algorithm>
#include <new>

#include "imaging/pixel_block.h"

TiledImage::TiledImage()
{
    Reset();
    pool = nullptr;
}

TiledImage::~TiledImage()
{
    Free();
}

void TiledImage::Reset()
{
    columns = 0;
    rows = 0;
    width = 0;
    height = 0;
    tiles = nullptr;
    tile_count = 0;
    picture_width = 0;
    picture_height = 0;
    part_x = 0;
    part_y = 0;
    has_alpha = 0;
}

int TiledImage::Allocate(int new_width, int new_height)
{
    if (!pool) {
        return 0;
    }
    const int size = pool->tile_size;
    // A picture no pixel block could hold never comes to be stored; refusing
    // it here also keeps the grid's counts within 32 bits. A size of 0 or
    // less counts as one pixel, as it gets one tile.
    if (!FitsPixelBlock(std::max(new_width, 1), std::max(new_height, 1))) {
        return 0;
    }
    const int new_columns = static_cast<int>(TilesToCover(new_width, size));
    const int new_rows = static_cast<int>(TilesToCover(new_height, size));
    const int count = new_columns * new_rows;
    Tile** const table = new (std::nothrow) Tile*[count];
    if (!table) {
        return 0;
    }
    const int free_tiles = pool->total_tiles - pool->tiles_in_use;
    if (free_tiles < count && !pool->Grow(size, count - free_tiles)) {
        delete[] table;
        return 0;
    }
    tiles = table;
    columns = new_columns;
    rows = new_rows;
    width = new_width;
    height = new_height;
    picture_width = new_width;
    picture_height = new_height;
    part_x = 0;
    part_y = 0;
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < columns; ++k) {
            Tile* const tile = pool->Acquire();
            tile->column = k;
            tile->row = r;
            tiles[tile_count++] = tile;
        }
    }
    return 1;
}

void TiledImage::Free()
{
    for (int i = 0; i < tile_count; ++i) {
        pool->ReleaseTile(tiles[i]);
    }
    delete[] tiles;
    tiles = nullptr;
    tile_count = 0;
}

Tile* TiledImage::FindTile(int x, int y) const
{
    if (!tiles) {
        return nullptr;
    }
    const int k = x / pool->tile_size;
    const int r = y / pool->tile_size;
    const std::int64_t index = std::int64_t{r} * columns + k;
    if (index >= 0 && index < tile_count && tiles[index]->column == k && tiles[index]->row == r) {
        return tiles[index];
    }
    // A table in some other order: look at every tile.
    for (int i = 0; i < tile_count; ++i) {
        if (tiles[i]->column == k && tiles[i]->row == r) {
            return tiles[i];
        }
    }
    return nullptr;
}

std::int64_t TilesToCover(std::int64_t extent, int tile_size)
{
    if (extent <= tile_size) {
        return 1;
    }
    return (extent + tile_size - 1) / tile_size;
}
