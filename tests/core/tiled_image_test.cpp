/*
 * These tests check how a TiledImage takes a grid of tiles from its pool, finds a tile by pixel
 * position and gives the tiles back. Allocate needs a pool, sets the sizes and fills a row-major
 * table; FindTile reads that table. Free returns the tiles but keeps the sizes, and Reset clears
 * those before the next Allocate. Each test also watches the pool's counts, which several images
 * can share.
 */
#include "imaging/tiled_image.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "tests/support/pool_lists.h"

namespace {

// The pool pointer is not part of this check, as the refusals below also run with a pool set.
void ExpectEmpty(const TiledImage& image)
{
    EXPECT_EQ(image.columns, 0);
    EXPECT_EQ(image.rows, 0);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.tiles, nullptr);
    EXPECT_EQ(image.tile_count, 0);
}

TEST(TiledImage, GridSizesAndRowMajorTableOrder)
{
    struct Case {
        int width, height, columns, rows;
    };
    // clang-format off
    const Case cases[] = {
        {300, 200, 3, 2}, {128, 128, 1, 1}, {129, 1, 2, 1},  {0, 0, 1, 1},
        {-5, 10, 1, 1},   {1, 257, 1, 3},   {1920, 1080, 15, 9},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TilePool pool(128, 10);
        TiledImage image;
        image.pool = &pool;
        ASSERT_EQ(image.Allocate(c.width, c.height), 1);
        EXPECT_EQ(image.columns, c.columns);
        EXPECT_EQ(image.rows, c.rows);
        // The size is kept as it was asked for, even when it is zero or negative.
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        ASSERT_EQ(image.tile_count, c.columns * c.rows);
        for (int i = 0; i < image.tile_count; ++i) {
            EXPECT_EQ(image.tiles[i]->column, i % c.columns);
            EXPECT_EQ(image.tiles[i]->row, i / c.columns);
        }
        EXPECT_EQ(pool.tiles_in_use, c.columns * c.rows);
        ExpectPoolConsistent(pool);
    }
}

TEST(TiledImage, AllocateTopsThePoolUpToExactlyWhatItNeeds)
{
    // Allocate adds just the tiles that are lacking, unlike Acquire, which adds 40 to a pool with
    // no free tile.
    TilePool pool(128, 10);
    TiledImage small;
    small.pool = &pool;
    ASSERT_EQ(small.Allocate(300, 200), 1);  // 6 of the 10
    EXPECT_EQ(pool.total_tiles, 10);

    TiledImage large;
    large.pool = &pool;
    ASSERT_EQ(large.Allocate(1920, 1080), 1);  // 135 needed, 4 free: grows by 131
    EXPECT_EQ(pool.total_tiles, 141);
    EXPECT_EQ(pool.tiles_in_use, 141);
    ExpectPoolConsistent(pool);

    TilePool fresh(128, 10);
    TiledImage picture;
    picture.pool = &fresh;
    ASSERT_EQ(picture.Allocate(1920, 1080), 1);
    EXPECT_EQ(fresh.total_tiles, 135);  // grew by 125
    picture.Free();
    picture.Reset();
    ASSERT_EQ(picture.Allocate(1920, 1080), 1);
    EXPECT_EQ(fresh.total_tiles, 135);  // the same tiles again
}

TEST(TiledImage, FreeGivesTheTilesBackAndTheLastReleasedComesFirst)
{
    TilePool pool(128, 0);
    TiledImage image;
    image.pool = &pool;
    ASSERT_EQ(image.Allocate(300, 200), 1);
    // Free releases the tiles in table order, so entry 5 of the six goes back last and heads the
    // free list. The next Allocate then gets it for entry 0.
    Tile* const last_in_table = image.tiles[5];
    image.Free();
    EXPECT_EQ(pool.tiles_in_use, 0);
    EXPECT_EQ(pool.total_tiles, 6);
    ExpectPoolConsistent(pool);
    EXPECT_EQ(image.width, 300);  // the sizes stay until Reset
    EXPECT_EQ(image.tiles, nullptr);
    // The table is already null, so a second call has no tiles to release.
    image.Free();  // nothing is given back twice
    EXPECT_EQ(pool.tiles_in_use, 0);
    ExpectPoolConsistent(pool);

    image.Reset();
    ASSERT_EQ(image.Allocate(10, 10), 1);
    EXPECT_EQ(image.tiles[0], last_in_table);
}

TEST(TiledImage, FindTile)
{
    TilePool pool(128, 0);
    TiledImage image;
    image.pool = &pool;
    EXPECT_EQ(image.FindTile(0, 0), nullptr);  // no table yet
    ASSERT_EQ(image.Allocate(300, 200), 1);
    struct Case {
        int x, y, column, row;  // column -1: none
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 0, 0},   {130, 5, 1, 0},   {-5, 0, 0, 0},   {299, 199, 2, 1}, {383, 255, 2, 1},
        {128, 128, 1, 1}, {0, 256, -1, 0}, {384, 0, -1, 0}, {-200, 0, -1, 0}, {0, -300, -1, 0},
        {INT_MAX, INT_MAX, -1, 0}, {INT_MIN, 0, -1, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        const Tile* const tile = image.FindTile(c.x, c.y);
        if (c.column < 0) {
            EXPECT_EQ(tile, nullptr);
        } else {
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->column, c.column);
            EXPECT_EQ(tile->row, c.row);
        }
    }
}

TEST(TiledImage, FindTileScansATableInAnotherOrder)
{
    TilePool pool(128, 0);
    TiledImage image;
    image.pool = &pool;
    ASSERT_EQ(image.Allocate(300, 200), 1);
    // Entries 1 and 4 hold column 1 of rows 0 and 1. After the swap the entry at row * columns +
    // column is the wrong tile, so the answer has to come from the column and row kept in the
    // tiles.
    std::swap(image.tiles[1], image.tiles[4]);
    const Tile* const tile = image.FindTile(130, 5);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->column, 1);
    EXPECT_EQ(tile->row, 0);
    EXPECT_EQ(image.FindTile(130, 130), image.tiles[1]);
}

TEST(TiledImage, RefusedAllocationsLeaveTheImageEmptyAndThePoolWhole)
{
    TilePool pool(128, 3);
    TiledImage image;
    EXPECT_EQ(image.Allocate(10, 10), 0);  // no pool
    ExpectEmpty(image);

    image.pool = &pool;
    // INT_MAX gives 2^24 tiles along one side, so the first case asks for 2^48 tiles, far beyond
    // an int, and rounding such a side up can overflow before the division. The case of 65536 by
    // 65536 is only 262144 tiles, but their pixels take 16 GiB. A side of -5 or 0 counts as one
    // tile, so the last two still ask for 2^24.
    const int sizes[][2] = {{INT_MAX, INT_MAX}, {65536, 65536}, {INT_MAX, 1 << 20}, {-5, INT_MAX}, {INT_MAX, 0}};
    for (const auto& size : sizes) {
        EXPECT_EQ(image.Allocate(size[0], size[1]), 0);
        ExpectEmpty(image);
        // A refused request must not leave the pool larger or any tile taken.
        EXPECT_EQ(pool.total_tiles, 3);
        EXPECT_EQ(pool.tiles_in_use, 0);
        ExpectPoolConsistent(pool);
    }
}

}  // namespace
