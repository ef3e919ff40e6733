/*
 * These tests follow tiles between the two linked lists of a TilePool. Acquire moves a tile from
 * the free list to the used list and ReleaseTile moves it back, while total_tiles counts both
 * lists and tiles_in_use the used one. Grow adds free tiles, and Acquire adds its own when none is
 * left. ExpectPoolConsistent is called after such changes.
 */
#include "imaging/tile_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/pool_lists.h"

namespace {

TEST(TilePool, StartsWithItsInitialTilesFree)
{
    TilePool pool(128, 10);
    EXPECT_EQ(pool.tile_size, 128);
    EXPECT_EQ(pool.total_tiles, 10);
    EXPECT_EQ(pool.tiles_in_use, 0);
    // Both list pointers lead to head nodes inside the pool object itself; ListTiles walks from
    // there to the matching tail node.
    EXPECT_EQ(pool.used_list, &pool.used_head);
    EXPECT_EQ(pool.free_list, &pool.free_head);
    ExpectPoolConsistent(pool);
    for (const Tile* tile : ListTiles(pool.free_list, &pool.free_tail)) {
        EXPECT_EQ(tile->width, 128);
        EXPECT_EQ(tile->height, 128);
        EXPECT_EQ(tile->used_width, 128);
        EXPECT_EQ(tile->used_height, 128);
        EXPECT_EQ(tile->column, 0);
        EXPECT_EQ(tile->row, 0);
        ASSERT_NE(tile->pixels, nullptr);
        tile->pixels[128 * 128 - 1] = 1;  // the whole block is there
    }
}

TEST(TilePool, GrowPutsTheNewTilesFirstInTheOrderMade)
{
    TilePool pool(8, 2);
    const std::vector<Tile*> old_tiles = ListTiles(pool.free_list, &pool.free_tail);
    ASSERT_EQ(pool.Grow(8, 3), 1);
    EXPECT_EQ(pool.total_tiles, 5);
    const std::vector<Tile*> tiles = ListTiles(pool.free_list, &pool.free_tail);
    ASSERT_EQ(tiles.size(), 5u);
    // The three new tiles take places 0 to 2, and the old ones follow in their former order.
    EXPECT_EQ(tiles[3], old_tiles[0]);
    EXPECT_EQ(tiles[4], old_tiles[1]);
    // A count of zero or less succeeds and adds nothing.
    EXPECT_EQ(pool.Grow(8, 0), 1);
    EXPECT_EQ(pool.Grow(8, -4), 1);
    EXPECT_EQ(pool.total_tiles, 5);
    ExpectPoolConsistent(pool);
}

TEST(TilePool, AcquireOnAPoolWithNoFreeTileAddsExactly40)
{
    TilePool pool(16, 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(pool.Acquire(), nullptr);
    }
    // Taking the last free tile does not make the pool grow; the next request does, from 3 to 43
    // tiles.
    EXPECT_EQ(pool.total_tiles, 3);
    EXPECT_EQ(pool.tiles_in_use, 3);
    ASSERT_NE(pool.Acquire(), nullptr);
    EXPECT_EQ(pool.total_tiles, 43);
    EXPECT_EQ(pool.tiles_in_use, 4);
    ExpectPoolConsistent(pool);

    TilePool empty(16, 0);
    ASSERT_NE(empty.Acquire(), nullptr);
    EXPECT_EQ(empty.total_tiles, 40);
}

TEST(TilePool, ReleasedTilesComeBackLastInFirstOut)
{
    TilePool pool(16, 4);
    Tile* const a = pool.Acquire();
    Tile* const b = pool.Acquire();
    Tile* const c = pool.Acquire();
    // The used list has the newest tile first.
    EXPECT_EQ(ListTiles(pool.used_list, &pool.used_tail), (std::vector<Tile*>{c, b, a}));
    a->column = 7;
    a->used_width = 3;
    a->pixels[0] = 0x12345678u;
    pool.ReleaseTile(a);
    pool.ReleaseTile(c);
    EXPECT_EQ(pool.tiles_in_use, 1);
    ExpectPoolConsistent(pool);
    // The tile c was released last, so it comes first, then a; the fourth tile, never handed out,
    // waits behind them.
    EXPECT_EQ(pool.Acquire(), c);
    Tile* const again = pool.Acquire();
    EXPECT_EQ(again, a);
    // A reused tile keeps what it held.
    EXPECT_EQ(again->column, 7);
    EXPECT_EQ(again->used_width, 3);
    EXPECT_EQ(again->pixels[0], 0x12345678u);
}

TEST(TilePool, DestroyFreesEveryTileHandedOutOrFree)
{
    // LeakSanitizer, in the native build, reports any tile or block left.
    TilePool pool(32, 5);
    // Two tiles are in use and three are free, so Destroy finds tiles in both lists.
    pool.Acquire();
    pool.Acquire();
    pool.Destroy();
    EXPECT_EQ(pool.total_tiles, 0);
    EXPECT_EQ(pool.tiles_in_use, 0);
    ExpectPoolConsistent(pool);
    // The pool can be used again, and its destructor frees the new tiles.
    ASSERT_NE(pool.Acquire(), nullptr);
    EXPECT_EQ(pool.total_tiles, 40);
}

}  // namespace
