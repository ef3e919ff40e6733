// A plug-in's DIB converted straight into a TiledImage's tiles, on the two
// tile workers: no full-size 32-bit copy of the picture is ever made, so a
// picture's peak is its DIB and its tiles.
#include <algorithm>

#include "imaging/dib_source.h"
#include "imaging/pinned_worker.h"
#include "imaging/tiled_image.h"

namespace {

// One worker's tiles, first .. end - 1 of the grid. The shares live on the
// stack of StoreDib and outlive the workers; each tile is written by one.
struct DibTileShare {
    const DibSource* source;
    const TiledImage* image;
    int src_x;
    int src_y;
    int first;
    int end;
    KernelHandle thread;
};

void ConvertTiles(const DibTileShare& share)
{
    const TiledImage& image = *share.image;
    const int size = image.pool->tile_size;
    for (int i = share.first; i < share.end; ++i) {
        Tile* const tile = image.tiles[i];
        const int x = tile->column * size;
        const int y = tile->row * size;
        tile->used_width = std::min(size, image.width - x);
        tile->used_height = std::min(size, image.height - y);
        ConvertDibBlock(*share.source, share.src_x + x, share.src_y + y, tile->used_width, tile->used_height, tile->pixels, tile->width);
    }
}

unsigned __stdcall DibTileWorker(void* share)
{
    ConvertTiles(*static_cast<const DibTileShare*>(share));
    return 0;
}

}  // namespace

void TiledImage::StoreDib(const DibSource& source, int src_x, int src_y)
{
    if (tile_count == 0) {
        return;
    }
    const int half = tile_count / 2;
    DibTileShare shares[2] = {{&source, this, src_x, src_y, 0, half, KernelHandle()},
                              {&source, this, src_x, src_y, half, tile_count, KernelHandle()}};
    for (int which = 0; which < 2; ++which) {
        if (shares[which].end > shares[which].first) {
            StartPinnedWorker(shares[which].thread, DibTileWorker, &shares[which], TileWorkerProcessor(which));
        }
    }
    for (const DibTileShare& share : shares) {
        if (!share.thread) {
            ConvertTiles(share);
        }
    }
    for (const DibTileShare& share : shares) {
        if (share.thread) {
            WaitForSingleObject(share.thread.Get(), INFINITE);
        }
    }
}
