// The worker that gathers pictures from random places of a tree, on real
// folders: what it takes, where from, that its owner reads it while it runs,
// and when it ends.
#include "files/tree_sampler.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "common/win32_handles.h"
#include "files/ansi_item_name.h"
#include "files/file_list.h"
#include "files/sample_shelf.h"
#include "tests/plugins/scratch_folder.h"

namespace {

// Keeps *.jpg only: the sample must use the list's filter like a scan.
int JpegOnly(const char* path, void*)
{
    const std::string text(path);
    return text.size() > 4 && text.compare(text.size() - 4, 4, ".jpg") == 0 ? 1 : -1;
}

// An empty file, with the folders on its way.
bool Touch(const ScratchFolder& scratch, const std::string& relative)
{
    scratch.Make(relative);
    return scratch.MakeFile(relative);
}

// Six top folders t0..t5, each with two subfolders of five pictures and one
// text file, and a picture of their own.
void MakeTree(const ScratchFolder& scratch)
{
    for (int top = 0; top < 6; ++top) {
        const std::string t = "t" + std::to_string(top);
        ASSERT_TRUE(Touch(scratch, t + "\\own.jpg"));
        for (int sub = 0; sub < 2; ++sub) {
            const std::string s = t + "\\s" + std::to_string(sub);
            ASSERT_TRUE(scratch.MakeFolder(s));
            ASSERT_TRUE(Touch(scratch, s + "\\notes.txt"));
            for (int n = 0; n < 5; ++n)
                ASSERT_TRUE(Touch(scratch, s + "\\p" + std::to_string(n) + ".jpg"));
        }
    }
}

// Runs one sample to its end (a bounded wait on the worker) and returns the
// paths it gathered, below the scratch folder.
std::set<std::string> Sample(const ScratchFolder& scratch, int depth, int wanted, unsigned seed, SampleShelf& list)
{
    list.list.filter = JpegOnly;
    const KernelHandle worker(StartTreeSample(list, depth, (scratch.path() + "\\*").c_str(), wanted, seed));
    EXPECT_TRUE(worker);
    EXPECT_EQ(WaitForSingleObject(worker.Get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    std::set<std::string> paths;
    for (int i = 0; i < list.Count(); ++i)
        paths.insert(std::string(list.PathAt(i)).substr(scratch.path().size() + 1));
    return paths;
}

std::string TopFolder(const std::string& relative)
{
    return relative.substr(0, relative.find('\\'));
}

TEST(TreeSampler, TakesDistinctKeptFilesFromAcrossTheTreeAndStopsAtTheWantedCount)
{
    ScratchFolder scratch;
    MakeTree(scratch);
    SampleShelf list;
    const std::set<std::string> paths = Sample(scratch, 255, 12, 7, list);
    EXPECT_EQ(list.Count(), 12);
    EXPECT_EQ(paths.size(), 12u) << "no file twice";
    std::set<std::string> tops;
    for (const std::string& path : paths) {
        EXPECT_EQ(path.substr(path.size() - 4), ".jpg") << path;
        EXPECT_EQ(GetFileAttributesA(scratch.Path(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << path;
        tops.insert(TopFolder(path));
    }
    EXPECT_GE(tops.size(), 3u) << "twelve descents from six top folders";
}

TEST(TreeSampler, DifferentSeedsStartFromDifferentTopFoldersAndOneSeedRepeats)
{
    ScratchFolder scratch;
    MakeTree(scratch);
    std::set<std::string> first_tops;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SampleShelf list;
        Sample(scratch, 255, 1, seed, list);
        ASSERT_EQ(list.Count(), 1);
        first_tops.insert(TopFolder(std::string(list.PathAt(0)).substr(scratch.path().size() + 1)));
    }
    EXPECT_GE(first_tops.size(), 4u) << "twelve seeds over six top folders";

    SampleShelf once;
    SampleShelf again;
    EXPECT_EQ(Sample(scratch, 255, 8, 99, once), Sample(scratch, 255, 8, 99, again));
    for (int i = 0; i < once.Count(); ++i)
        EXPECT_STREQ(once.PathAt(i), again.PathAt(i)) << "in the same order";
}

TEST(TreeSampler, EndsWithEveryFileOfASmallTreeOrNothingAndKeepsTheDepth)
{
    ScratchFolder scratch;
    MakeTree(scratch);
    SampleShelf all;
    // 6 x 11 pictures, fewer than wanted: the worker ends when none is left.
    EXPECT_EQ(Sample(scratch, 255, 1000, 3, all).size(), 66u);
    SampleShelf top_only;
    const std::set<std::string> shallow = Sample(scratch, 1, 1000, 3, top_only);
    EXPECT_EQ(shallow.size(), 6u) << "depth 1: the top folders' own pictures";
    for (const std::string& path : shallow)
        EXPECT_EQ(path.substr(path.find('\\')), "\\own.jpg");

    ScratchFolder empty;
    ASSERT_TRUE(Touch(empty, "a\\b\\c\\notes.txt"));
    SampleShelf none;
    EXPECT_TRUE(Sample(empty, 255, 10, 5, none).empty());
    SampleShelf missing;
    missing.list.filter = JpegOnly;
    const KernelHandle worker(StartTreeSample(missing, 255, (empty.path() + "\\no such folder\\*").c_str(), 10, 5));
    EXPECT_EQ(WaitForSingleObject(worker.Get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(missing.Count(), 0);
}

// A listing that takes 50 ms, as on a distant share.
void SlowListing()
{
    Sleep(50);
}

class SlowTreeSampler : public testing::Test {
protected:
    void SetUp() override { folder_listing_hook = SlowListing; }
    void TearDown() override { folder_listing_hook = nullptr; }
};

// With a picture in hand the sampler goes on at the pace the slow tree allows
// (19 folders, about a second) until the tree holds nothing more, while its
// owner reads what it has found so far; each picture sets the event.
TEST_F(SlowTreeSampler, GoesOnGatheringWhileItsOwnerReadsUntilTheTreeIsDone)
{
    ScratchFolder scratch;
    MakeTree(scratch);
    SampleShelf shelf;
    shelf.list.filter = JpegOnly;
    const KernelHandle worker(StartTreeSample(shelf, 255, (scratch.path() + "\\*").c_str(), 1000, 11));
    ASSERT_TRUE(worker);
    ASSERT_EQ(WaitForSingleObject(shelf.Arrival(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    const int first = shelf.Count();
    ASSERT_GE(first, 1);
    const std::string early = shelf.PathAt(0);
    EXPECT_EQ(WaitForSingleObject(worker.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the first picture came from one descent; 18 folders wait";
    ASSERT_EQ(WaitForSingleObject(worker.Get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(shelf.Count(), 66) << "every picture of the tree";
    EXPECT_EQ(shelf.PathAt(0), early) << "entries stay where they were read";
    std::set<std::string> paths;
    for (int i = 0; i < shelf.Count(); ++i)
        paths.insert(shelf.PathAt(i));
    EXPECT_EQ(paths.size(), 66u);
    EXPECT_EQ(shelf.PathAt(66), nullptr);
}

// A sampler that has found pictures and is still gathering ends at a stop
// request, keeping what it found.
TEST_F(SlowTreeSampler, AStopRequestEndsASampleThatIsStillGathering)
{
    ScratchFolder scratch;
    MakeTree(scratch);
    SampleShelf shelf;
    shelf.list.filter = JpegOnly;
    const KernelHandle worker(StartTreeSample(shelf, 255, (scratch.path() + "\\*").c_str(), 1000, 5));
    ASSERT_TRUE(worker);
    ASSERT_EQ(WaitForSingleObject(shelf.Arrival(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    shelf.list.StopScan(worker.Get());
    EXPECT_EQ(WaitForSingleObject(worker.Get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_GE(shelf.Count(), 1);
    EXPECT_LT(shelf.Count(), 66);
}

// A tree without pictures keeps the sample looking; a stop request ends it
// at the next item, in the middle of the tree.
TEST_F(SlowTreeSampler, AStopRequestEndsASampleThatFindsNothing)
{
    ScratchFolder scratch;
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(Touch(scratch, "f" + std::to_string(i) + "\\notes.txt"));
    SampleShelf list;
    list.list.filter = JpegOnly;
    const KernelHandle worker(StartTreeSample(list, 255, (scratch.path() + "\\*").c_str(), 10, 11));
    ASSERT_TRUE(worker);
    EXPECT_EQ(WaitForSingleObject(worker.Get(), 300), static_cast<DWORD>(WAIT_TIMEOUT)) << "60 folders take 3 s";
    list.list.StopScan(worker.Get());
    EXPECT_EQ(WaitForSingleObject(worker.Get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
