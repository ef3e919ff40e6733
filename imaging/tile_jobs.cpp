/*
 * Turns grid positions into blit jobs, from picture to tiles and from tiles to picture, without
 * touching a pixel itself. Corners are computed in 64 bits and checked before they are narrowed to
 * the job's 32-bit fields. A draw job takes its extent from the used size recorded on the tile, so
 * that size has to be set, as MakeStoreJob does, before the tile is drawn.
 */
#include "imaging/tile_jobs.h"

#include <algorithm>

namespace {

// No job the system makes blends by a constant; this is BlendConstant's.
constexpr std::uint8_t kJobAlpha = 128;

// A corner past the 32-bit range lies outside every block, so it gets no job.
int FitsInt32(std::int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

int MakeStoreJob(TiledImage& image, const Image32& source, int src_x, int src_y, int k, int r, BlitJob& job)
{
    const int size = image.pool->tile_size;
    const std::int64_t x = std::int64_t{k} * size;
    const std::int64_t y = std::int64_t{r} * size;
    if (!FitsInt32(x) || !FitsInt32(y) || !FitsInt32(src_x + x) || !FitsInt32(src_y + y)) {
        return 0;
    }
    // The grid starts at the picture's own corner, so src_x and src_y play no part in the lookup;
    // they only move the job's source corner.
    Tile* const tile = image.FindTile(static_cast<int>(x), static_cast<int>(y));
    if (!tile) {
        return 0;
    }
    // With 256-pixel tiles and a source 600 wide, column 2 starts at 512 and uses min(256, 88) =
    // 88 pixels.
    tile->used_width = static_cast<std::int32_t>(std::min<std::int64_t>(size, source.width - x));
    tile->used_height = static_cast<std::int32_t>(std::min<std::int64_t>(size, source.height - y));
    // clang-format off
    job = BlitJob{tile->pixels, source.pixels, source.width, source.height, tile->width, tile->height,
                  tile->used_width, tile->used_height, static_cast<std::int32_t>(src_x + x),
                  static_cast<std::int32_t>(src_y + y), 0, 0, BlitOp::Copy, kJobAlpha};
    // clang-format on
    return 1;
}

TileSpan DrawSpan(const TiledImage& image, int width, int height, int src_x, int src_y)
{
    const int size = image.pool->tile_size;
    // Subtracting in 64 bits keeps a negative src_x from overflowing. A picture 1000 wide with
    // src_x 900 cuts a 300-pixel window to 100, which takes 2 columns of 64-pixel tiles.
    const std::int64_t window_width = std::min<std::int64_t>(width, std::int64_t{image.width} - src_x);
    const std::int64_t window_height = std::min<std::int64_t>(height, std::int64_t{image.height} - src_y);
    return TileSpan{TilesToCover(window_width, size), TilesToCover(window_height, size)};
}

// k and j count from the window's corner, not the grid's: with src_x 512 and 256-pixel tiles, k =
// 1 finds grid column 3 and draws it at dst_x + 256.
int MakeDrawJob(const TiledImage& image, Image32& dest, int dst_x, int dst_y, int src_x, int src_y, std::int64_t k,
                std::int64_t j, BlitJob& job)
{
    const int size = image.pool->tile_size;
    const std::int64_t x = k * size;
    const std::int64_t y = j * size;
    if (!FitsInt32(src_x + x) || !FitsInt32(src_y + y) || !FitsInt32(dst_x + x) || !FitsInt32(dst_y + y)) {
        return 0;
    }
    const Tile* const tile = image.FindTile(static_cast<int>(src_x + x), static_cast<int>(src_y + y));
    if (!tile) {
        return 0;
    }
    // clang-format off
    job = BlitJob{dest.pixels, tile->pixels, tile->width, tile->height, dest.width, dest.height,
                  tile->used_width, tile->used_height, 0, 0, static_cast<std::int32_t>(dst_x + x),
                  static_cast<std::int32_t>(dst_y + y), image.has_alpha ? BlitOp::BlendAlpha : BlitOp::Copy,
                  kJobAlpha};
    // clang-format on
    return 1;
}
