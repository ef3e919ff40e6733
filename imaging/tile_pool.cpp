/*
 * Keeps tiles on a free list and a used list and moves them between the two by relinking, so their
 * pixels are neither copied nor cleared. The end records give every listed tile two neighbours,
 * which spares the linking code null checks. Their kind of 0 also tells Acquire that no tile is
 * free and FreeList what not to delete. The counters have to change together with the lists,
 * because Acquire decides from them whether to grow. No lock is taken.
 */
#include "imaging/tile_pool.h"

#include <new>

#include "imaging/pixel_block.h"

namespace {

void LinkAfter(Tile* position, Tile* tile)
{
    tile->prev = position;
    tile->next = position->next;
    // This needs the old position->next, so it must come before the line that overwrites it.
    position->next->prev = tile;
    position->next = tile;
}

void Unlink(Tile* tile)
{
    tile->prev->next = tile->next;
    tile->next->prev = tile->prev;
    tile->next = nullptr;
    tile->prev = nullptr;
}

void JoinEnds(Tile* head, Tile* tail)
{
    *head = Tile{};
    *tail = Tile{};
    head->next = tail;
    tail->prev = head;
}

Tile* NewTile(int size)
{
    Tile* tile = new (std::nothrow) Tile{kPoolTile, nullptr, 0, 0, size, size, size, size, nullptr, nullptr};
    if (!tile) {
        return nullptr;
    }
    tile->pixels = NewPixelBlock(size, size);
    if (!tile->pixels) {
        delete tile;
        return nullptr;
    }
    return tile;
}

// Runs until a null link, so it passes over the tail record too, whose null pixels make delete[]
// do nothing.
void FreeList(Tile* head)
{
    Tile* record = head;
    while (record) {
        Tile* const next = record->next;
        delete[] record->pixels;
        if (record->kind == kPoolTile) {
            delete record;
        }
        record = next;
    }
}

}  // namespace

TilePool::TilePool(int size, int initial_count)
{
    Init(size, initial_count);
}

TilePool::~TilePool()
{
    Destroy();
}

// Forgets the tiles on the lists without freeing them, so a pool that holds some needs Destroy
// first.
void TilePool::Init(int size, int initial_count)
{
    total_tiles = 0;
    tiles_in_use = 0;
    JoinEnds(&used_head, &used_tail);
    JoinEnds(&free_head, &free_tail);
    used_list = &used_head;
    free_list = &free_head;
    tile_size = size;
    Grow(size, initial_count);
}

int TilePool::Grow(int size, int count)
{
    // The new tiles are chained between two records of their own first, so
    // that running out of memory half way leaves the pool as it was.
    Tile first;
    Tile last;
    JoinEnds(&first, &last);
    for (int made = 0; made < count; ++made) {
        Tile* const tile = NewTile(size);
        if (!tile) {
            FreeList(first.next);
            return 0;
        }
        LinkAfter(last.prev, tile);
    }
    // When count is 0 the two local records point at each other, and splicing them in would leave
    // the pool linked to this stack frame.
    if (first.next != &last) {
        first.next->prev = free_list;
        last.prev->next = free_list->next;
        free_list->next->prev = last.prev;
        free_list->next = first.next;
        total_tiles += count;
    }
    return 1;
}

Tile* TilePool::Acquire()
{
    if (total_tiles - tiles_in_use <= 0) {
        // The result can be ignored: if growth fails, the next record is the tail, whose kind
        // makes the call return nullptr.
        Grow(tile_size, kAcquireGrowth);
    }
    Tile* const tile = free_list->next;
    if (tile->kind != kPoolTile) {
        return nullptr;
    }
    Unlink(tile);
    ++tiles_in_use;
    LinkAfter(used_list, tile);
    return tile;
}

void TilePool::ReleaseTile(Tile* tile)
{
    Unlink(tile);
    --tiles_in_use;
    LinkAfter(free_list, tile);
}

void TilePool::Destroy()
{
    FreeList(used_head.next);
    FreeList(free_head.next);
    // Rejoining the ends lets the destructor run after an explicit Destroy and find nothing to
    // free.
    JoinEnds(&used_head, &used_tail);
    JoinEnds(&free_head, &free_tail);
    total_tiles = 0;
    tiles_in_use = 0;
}
