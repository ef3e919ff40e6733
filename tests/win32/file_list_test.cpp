/*
 * Checks a list of file paths whose entries lie in blocks of memory and are also chained between
 * two sentinels, head and tail. Add fills the newest block and starts another when no room is
 * left; EntryAt and PathAt find an entry by index, and WalkTo follows the chain as an independent
 * reference. The tests cover block limits, path length, a failed allocation and release.
 */
#include "files/file_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Numbered(int i)
{
    return "C:\\pictures\\" + std::to_string(i) + ".jpg";
}

// The entry at `index` found by walking the chain from the first entry.
const FileEntry* WalkTo(const FileList& list, int index)
{
    // The index must not exceed the count: index 0 gives the first entry, and an index equal to
    // the count ends on the tail sentinel.
    const FileEntry* entry = list.head.next;
    for (int i = 0; i < index; ++i)
        entry = entry->next;
    return entry;
}

TEST(FileList, StartsEmptyWithItsFirstBlock)
{
    FileList list;
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.block_count, 1);
    EXPECT_EQ(list.free_in_block, 256);
    EXPECT_EQ(list.head.next, &list.tail);
    EXPECT_EQ(list.tail.prev, &list.head);
    EXPECT_EQ(list.filter, nullptr);
    EXPECT_EQ(list.EntryAt(0), nullptr);
    EXPECT_EQ(list.PathAt(0), nullptr);
}

TEST(FileList, The257thEntryStartsANewBlockAndEarlierEntriesStay)
{
    FileList list;
    // Pointers are noted as entries are added, to show later that a new block leaves the old
    // entries where they were.
    std::vector<const FileEntry*> addresses;
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(list.Add(Numbered(i).c_str()), 1);
        addresses.push_back(list.EntryAt(i));
    }
    EXPECT_EQ(list.block_count, 1);
    EXPECT_EQ(list.free_in_block, 0);

    ASSERT_EQ(list.Add(Numbered(256).c_str()), 1);
    EXPECT_EQ(list.block_count, 2);
    EXPECT_EQ(list.count, 257);
    const FileEntry* first_block = list.blocks[0];
    const FileEntry* newest = list.EntryAt(256);
    EXPECT_EQ(newest, list.blocks[1]);
    EXPECT_TRUE(newest < first_block || newest >= first_block + 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(list.EntryAt(i), addresses[i]);
        EXPECT_STREQ(addresses[i]->path, Numbered(i).c_str());
    }
    EXPECT_STREQ(list.PathAt(256), Numbered(256).c_str());
    EXPECT_EQ(list.EntryAt(257), nullptr);
    EXPECT_EQ(list.EntryAt(-1), nullptr);
}

// The plug-in manager sets a smaller capacity after the first block exists;
// blocks of different sizes must still find every entry where the chain has it.
TEST(FileList, EntryAtAgreesWithTheChainAcrossBlocksOfDifferentSizes)
{
    FileList list;
    int added = 0;
    const struct {
        int capacity;
        int entries;
    } phases[] = {{128, 300}, {3, 10}, {1, 2}, {1000, 5}};
    for (const auto& phase : phases) {
        // The capacity counts only for blocks made later; the first keeps its 256 entries. By the
        // time of the lookups it is 1000, so dividing the index by it would put entry 256 in block
        // 0 (256 / 1000), though it lies in the second block.
        list.block_capacity = phase.capacity;
        for (int i = 0; i < phase.entries; ++i)
            ASSERT_EQ(list.Add(Numbered(added++).c_str()), 1);
    }
    ASSERT_EQ(list.count, added);
    for (int i = 0; i < added; ++i) {
        ASSERT_EQ(list.EntryAt(i), WalkTo(list, i)) << i;
        EXPECT_EQ(list.EntryAt(i)->in_use, 1);
        EXPECT_STREQ(list.PathAt(i), Numbered(i).c_str());
    }
    EXPECT_EQ(WalkTo(list, added), &list.tail);
    EXPECT_EQ(list.tail.prev, list.EntryAt(added - 1));
    EXPECT_EQ(list.head.in_use, 0);
    EXPECT_EQ(list.tail.in_use, 0);
}

TEST(FileList, AddKeepsAtMost1024Characters)
{
    FileList list;
    const std::string long_path(2000, 'p');
    // Add cuts a longer path and still reports success.
    ASSERT_EQ(list.Add(long_path.c_str()), 1);
    EXPECT_EQ(std::strlen(list.PathAt(0)), 1024u);
    EXPECT_EQ(std::string(list.PathAt(0)), long_path.substr(0, 1024));
}

TEST(FileList, ABlockThatCannotBeAllocatedAddsNothingAndTheListGoesOn)
{
    FileList list;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(list.Add(Numbered(i).c_str()), 1);
    // The first block is full by now, so the next Add has to allocate.
    list.block_capacity = 0x7FFFFFFF;  // far more than a 32-bit process can hold
    EXPECT_EQ(list.Add("lost"), 0);
    EXPECT_EQ(list.count, 256);
    EXPECT_EQ(list.EntryAt(256), nullptr);
    EXPECT_EQ(list.tail.prev, list.EntryAt(255));

    list.block_capacity = 256;
    ASSERT_EQ(list.Add("kept"), 1);
    // The new entry takes index 256, the place the failed Add would have used, so that failure
    // left no gap.
    EXPECT_STREQ(list.PathAt(256), "kept");
    EXPECT_EQ(WalkTo(list, 256), list.EntryAt(256));
}

TEST(FileList, FreeTwiceIsHarmless)
{
    FileList list;
    list.Add("a");
    list.Free();
    EXPECT_EQ(list.blocks, nullptr);
    list.Free();
    EXPECT_EQ(list.blocks, nullptr);
}

}  // namespace
