#ifndef MOSSFERN_IMAGING_TILE_JOBS_H
#define MOSSFERN_IMAGING_TILE_JOBS_H

#include <cstdint>

#include "imaging/blit_job.h"
#include "imaging/image32.h"
#include "imaging/tiled_image.h"

// The jobs of the two transfers between a picture and its tiles, one copy
// job per tile. All of them are made on the calling thread before any runs.
// The image has been allocated from its pool.

// The job that fills tile (k, r) from the source rectangle at (src_x + k x T,
// src_y + r x T), T being the tile size; also sets the tile's used size to
// what of the source reaches into it. 0, and no job, when the grid has no
// such tile.
int MakeStoreJob(TiledImage& image, const Image32& source, int src_x, int src_y, int k, int r, BlitJob& job);

// The tile columns and rows that a draw of the width x height window at
// (src_x, src_y) visits: the window is first cut to the picture.
struct TileSpan {
    std::int64_t columns;
    std::int64_t rows;
};
TileSpan DrawSpan(const TiledImage& image, int width, int height, int src_x, int src_y);

// The job that draws the tile found at (src_x + k x T, src_y + j x T) whole
// (its used size) onto dest at (dst_x + k x T, dst_y + j x T): a copy, or a
// blend by the pixels' alpha when the image has alpha. 0, and no job, when
// there is no such tile.
int MakeDrawJob(const TiledImage& image, Image32& dest, int dst_x, int dst_y, int src_x, int src_y, std::int64_t k,
                std::int64_t j, BlitJob& job);

#endif
