#ifndef MOSSFERN_TESTS_SUPPORT_POOL_LISTS_H
#define MOSSFERN_TESTS_SUPPORT_POOL_LISTS_H

#include <gtest/gtest.h>

#include <vector>

#include "imaging/tile_pool.h"

// The tiles of one pool list from its head, front first, after checking
// that every link has its partner and the list ends in its tail.
inline std::vector<Tile*> ListTiles(const Tile* head, const Tile* tail)
{
    std::vector<Tile*> tiles;
    const Tile* record = head;
    while (record->next) {
        EXPECT_EQ(record->next->prev, record);
        record = record->next;
        if (record != tail) {
            EXPECT_EQ(record->kind, kPoolTile);
            tiles.push_back(const_cast<Tile*>(record));
        }
    }
    EXPECT_EQ(record, tail);
    return tiles;
}

// Whether both lists are whole and agree with the pool's counters.
inline void ExpectPoolConsistent(const TilePool& pool)
{
    EXPECT_EQ(ListTiles(pool.used_list, &pool.used_tail).size(), static_cast<std::size_t>(pool.tiles_in_use));
    EXPECT_EQ(ListTiles(pool.free_list, &pool.free_tail).size(),
              static_cast<std::size_t>(pool.total_tiles - pool.tiles_in_use));
}

#endif
