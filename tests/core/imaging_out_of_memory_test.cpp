// Every allocation of the picture path may fail: each test lets the first n
// allocations succeed, for every n until the operation completes, and checks
// that each failure is reported and leaves everything usable.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/dib_conversion.h"
#include "imaging/image32.h"
#include "imaging/tile_pool.h"
#include "imaging/tiled_image.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/pool_lists.h"

namespace {

TEST(OutOfMemory, Image32CreateLeavesTheImageEmpty)
{
    Image32 image(4, 4);
    int result = 0;
    {
        AllocationLimit limit(0);
        result = image.Create(8, 8);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(OutOfMemory, ConversionIsRefused)
{
    std::vector<std::uint8_t> info(40, 0);
    const std::int32_t width = 2;
    const std::int32_t height = 2;
    const std::uint16_t bit_count = 24;
    std::memcpy(&info[4], &width, 4);
    std::memcpy(&info[8], &height, 4);
    std::memcpy(&info[14], &bit_count, 2);
    const std::vector<std::uint8_t> bits(16, 0x40);
    Image32 image;
    int result = 1;
    {
        AllocationLimit limit(0);
        result = ConvertDibToImage32(image, info.data(), info.size(), bits.data(), bits.size());
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(OutOfMemory, GrowAddsNothingWhenItRunsOut)
{
    TilePool pool(16, 2);
    // Each tile is a record and a pixel block: 5 tiles take 10 allocations.
    for (int allowed = 0; allowed < 10; ++allowed) {
        SCOPED_TRACE(allowed);
        int result = 1;
        {
            AllocationLimit limit(allowed);
            result = pool.Grow(16, 5);
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(pool.total_tiles, 2);
        ExpectPoolConsistent(pool);
    }
    AllocationLimit limit(10);
    EXPECT_EQ(pool.Grow(16, 5), 1);
    EXPECT_EQ(pool.total_tiles, 7);
}

TEST(OutOfMemory, AcquireAnswersNoneWhenTheFallBackGrowthFails)
{
    TilePool pool(16, 0);
    Tile* tile = nullptr;
    {
        AllocationLimit limit(79);  // one short of 40 tiles
        tile = pool.Acquire();
    }
    EXPECT_EQ(tile, nullptr);
    EXPECT_EQ(pool.total_tiles, 0);
    EXPECT_EQ(pool.tiles_in_use, 0);
    ExpectPoolConsistent(pool);
}

TEST(OutOfMemory, TilesFailingAtAnyStepLeaveTheImageEmptyAndThePoolWhole)
{
    // 300 x 200 takes the table and 6 tiles: 13 allocations from an empty
    // pool. Two tiles already in use by another picture stay untouched.
    TilePool pool(128, 3);
    TiledImage other;
    other.pool = &pool;
    ASSERT_EQ(other.Allocate(200, 10), 1);
    for (int allowed = 0; allowed < 1 + 2 * 5; ++allowed) {
        SCOPED_TRACE(allowed);
        TiledImage image;
        image.pool = &pool;
        int result = 1;
        {
            AllocationLimit limit(allowed);
            result = image.Allocate(300, 200);
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(image.tiles, nullptr);
        EXPECT_EQ(image.tile_count, 0);
        EXPECT_EQ(image.columns, 0);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(pool.total_tiles, 3);
        EXPECT_EQ(pool.tiles_in_use, 2);
        ExpectPoolConsistent(pool);
    }
    TiledImage image;
    image.pool = &pool;
    AllocationLimit limit(1 + 2 * 5);
    EXPECT_EQ(image.Allocate(300, 200), 1);
    EXPECT_EQ(pool.total_tiles, 8);
    EXPECT_EQ(pool.tiles_in_use, 8);
}

}  // namespace
