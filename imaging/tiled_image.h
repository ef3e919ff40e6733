#ifndef MOSSFERN_IMAGING_TILED_IMAGE_H
#define MOSSFERN_IMAGING_TILED_IMAGE_H

#include <cstdint>

#include "imaging/canvas_area.h"
#include "imaging/dib_source.h"
#include "imaging/image32.h"
#include "imaging/tile.h"
#include "imaging/tile_pool.h"

// A picture held as a grid of square tiles from a TilePool. Tile (k, r)
// covers the picture's pixels from column k x tile_size and row
// r x tile_size on, rows counted from the bottom as in an Image32.
class TiledImage {
public:
    TiledImage();
    TiledImage(const TiledImage&) = delete;
    TiledImage& operator=(const TiledImage&) = delete;
    ~TiledImage();

    // Empties the fields without giving anything back.
    void Reset();
    // Builds the grid for a picture of width x height and takes its tiles
    // from the pool, first topping the pool up to exactly the free tiles it
    // needs. Called on an empty image. Returns 0, leaving the image empty and
    // the pool whole, when the picture is too large for one pixel block, or
    // the table or the tiles cannot be had; else 1.
    int Allocate(int width, int height);
    // Gives every tile back to the pool and frees the table. The sizes stay
    // as they were until Reset; the table is forgotten, so a second Free
    // gives nothing back twice.
    void Free();
    // The tile that holds picture pixel (x, y), or nullptr.
    Tile* FindTile(int x, int y) const;

    // These two run on two worker threads and are built only for Windows.
    // Copies the source rectangle from (src_x, src_y) into the tiles and
    // records each tile's used size; the image is allocated for the
    // source's size.
    void StoreImage(const Image32& source, int src_x, int src_y);
    // Converts the window of the image's size at (src_x, src_y) of a
    // readable DIB straight into the tiles and records each tile's used
    // size: the pixels ConvertDibToImage32 would make, with no full-size
    // image between.
    void StoreDib(const DibSource& source, int src_x = 0, int src_y = 0);
    // Draws the tiles that cover the width x height window at (src_x, src_y)
    // of the picture onto dest, the window's corner at (dst_x, dst_y); what
    // falls outside dest is cut off.
    void DrawTo(Image32& dest, int dst_x, int dst_y, int width, int height, int src_x, int src_y);
    // Draws the whole picture onto dest with its corner at (dst_x, dst_y),
    // keeping only what falls inside `area` of dest: a picture cut to one
    // monitor's part of a canvas that spans several.
    void DrawWithin(Image32& dest, int dst_x, int dst_y, const CanvasArea& area);

    std::int32_t columns;
    std::int32_t rows;
    std::int32_t width;
    std::int32_t height;
    Tile** tiles;  // columns x rows entries, row-major: r x columns + k
    std::int32_t tile_count;
    TilePool* pool;  // not owned
    // The whole picture's size and the corner, within it, of the part the
    // tiles hold (width x height): a picture larger than every monitor
    // keeps only what can ever be shown of it. Allocate makes the part the
    // whole picture; whoever stores a part sets them after it.
    std::int32_t picture_width;
    std::int32_t picture_height;
    std::int32_t part_x;
    std::int32_t part_y;
    // Set by whoever stores a picture with transparency: the draws then blend
    // each pixel over the destination by its alpha instead of copying it.
    // Reset clears it.
    std::int32_t has_alpha;
};

// How many tiles of tile_size cover extent pixels: 1 for an extent of
// tile_size or less (0 and negative ones included), else the extent divided
// by tile_size and rounded up.
std::int64_t TilesToCover(std::int64_t extent, int tile_size);

#endif
