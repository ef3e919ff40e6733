#include "files/file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/win32_handles.h"
#include "tests/plugins/scratch_folder.h"

namespace {

// Every path the filter was shown, in order.
struct Seen {
    std::vector<std::string> paths;
};

int RecordAndKeep(const char* path, void* context)
{
    static_cast<Seen*>(context)->paths.push_back(path);
    return 1;
}

std::vector<std::string> Listed(const FileList& list)
{
    std::vector<std::string> paths;
    for (int i = 0; i < list.count; ++i)
        paths.push_back(list.PathAt(i));
    return paths;
}

std::vector<std::string> Sorted(std::vector<std::string> paths)
{
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Runs the list's scan on its own worker and waits, bounded, for the worker's
// end. The result is the worker's exit code, or STILL_ACTIVE if it is still
// running when the wait runs out.
DWORD ScanAndWait(FileList& list, int depth, const std::string& pattern)
{
    const KernelHandle thread(list.StartScan(depth, pattern.c_str()));
    EXPECT_TRUE(thread);
    if (!thread)
        return STILL_ACTIVE;
    EXPECT_EQ(WaitForSingleObject(thread.Get(), 60000), WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeThread(thread.Get(), &code));  // the handle is still valid after the end
    return code;
}

TEST(FolderScan, ASubfoldersFilesStandWhereTheSubfolderStandsInItsParent)
{
    // Wine's directory search yields names in sorted order, which puts "sub"
    // first; "xsub" stands between the two files.
    for (const std::string subfolder : {"sub", "xsub"}) {
        ScratchFolder tree;
        ASSERT_TRUE(tree.MakeFolder("A"));
        ASSERT_TRUE(tree.MakeFile("A\\x.jpg"));
        ASSERT_TRUE(tree.MakeFolder("A\\" + subfolder));
        ASSERT_TRUE(tree.MakeFile("A\\" + subfolder + "\\y.jpg"));
        ASSERT_TRUE(tree.MakeFile("A\\z.jpg"));

        // The expected order follows the order in which the directory search
        // yields A's three items, whatever that order is on this file system.
        std::vector<std::string> expected;
        std::string order;
        for (const std::string& name : SearchNames(tree.Path("A\\*"))) {
            order += name + " ";
            expected.push_back(tree.Path("A\\" + name + (name == subfolder ? "\\y.jpg" : "")));
        }
        ASSERT_EQ(expected.size(), 3u);
        std::printf("search order of A: %s\n", order.c_str());

        FileList list;
        Seen seen;
        list.filter = RecordAndKeep;
        list.filter_context = &seen;
        EXPECT_EQ(ScanAndWait(list, 1, tree.Path("A\\*")), 0u);
        EXPECT_EQ(Listed(list), expected);
        EXPECT_EQ(seen.paths, expected);
    }
}

TEST(FolderScan, DepthCountsTheLevelsBelowThePatternsFolder)
{
    ScratchFolder tree;
    ASSERT_TRUE(tree.MakeFile("f0.jpg"));
    std::string folder;
    const char* const levels[] = {"a", "b", "c", "d"};
    for (int level = 1; level <= 4; ++level) {
        folder += (level > 1 ? "\\" : "") + std::string(levels[level - 1]);
        ASSERT_TRUE(tree.MakeFolder(folder));
        ASSERT_TRUE(tree.MakeFile(folder + "\\f" + std::to_string(level) + ".jpg"));
    }
    // clang-format off
    const std::vector<std::string> all = {
        tree.Path("f0.jpg"), tree.Path("a\\f1.jpg"), tree.Path("a\\b\\f2.jpg"),
        tree.Path("a\\b\\c\\f3.jpg"), tree.Path("a\\b\\c\\d\\f4.jpg"),
    };
    // clang-format on
    const struct {
        int depth;
        size_t files;  // how many of `all`, from the top
    } cases[] = {{0, 1}, {1, 2}, {3, 4}, {255, 5}, {-1, 1}};
    for (const auto& c : cases) {
        FileList list;
        Seen seen;
        list.filter = RecordAndKeep;
        list.filter_context = &seen;
        EXPECT_EQ(ScanAndWait(list, c.depth, tree.Path("*")), 0u);
        const std::vector<std::string> expected = Sorted({all.begin(), all.begin() + c.files});
        EXPECT_EQ(Sorted(Listed(list)), expected) << "depth " << c.depth;
        // Folders never reach the filter, whether entered or not.
        EXPECT_EQ(Sorted(seen.paths), expected) << "depth " << c.depth;
    }
}

TEST(FolderScan, DotAndDotDotAreNeverEnteredNorFiltered)
{
    ScratchFolder tree;
    ASSERT_TRUE(tree.MakeFile("outside.jpg"));
    ASSERT_TRUE(tree.MakeFolder("A"));
    ASSERT_TRUE(tree.MakeFile("A\\in.jpg"));
    ASSERT_TRUE(tree.MakeFolder("A\\s"));
    ASSERT_TRUE(tree.MakeFile("A\\s\\deeper.jpg"));

    FileList list;
    Seen seen;
    list.filter = RecordAndKeep;
    list.filter_context = &seen;
    EXPECT_EQ(ScanAndWait(list, 3, tree.Path("A\\*")), 0u);
    const std::vector<std::string> expected = {tree.Path("A\\in.jpg"), tree.Path("A\\s\\deeper.jpg")};
    EXPECT_EQ(Sorted(seen.paths), expected);
    EXPECT_EQ(Sorted(Listed(list)), expected);
}

// A folder given with its own trailing backslash keeps the doubled one.
TEST(FolderScan, APatternWithADoubledBackslashIsPassedOnAsItIs)
{
    ScratchFolder tree;
    ASSERT_TRUE(tree.MakeFile("p.jpg"));
    FileList list;
    Seen seen;
    list.filter = RecordAndKeep;
    list.filter_context = &seen;
    EXPECT_EQ(ScanAndWait(list, 0, tree.path() + "\\\\*"), 0u);
    EXPECT_EQ(Listed(list), std::vector<std::string>{tree.path() + "\\\\p.jpg"});
}

int ResultByName(const char* path, void* context)
{
    ++*static_cast<int*>(context);
    const std::string name = std::strrchr(path, '\\') + 1;
    if (name == "minus1.txt")
        return -1;
    if (name == "minus2.txt")
        return -2;
    if (name == "zero.txt")
        return 0;
    if (name == "two.txt")
        return 2;
    return 1;
}

TEST(FolderScan, OnlyMinusOneRejects)
{
    ScratchFolder tree;
    for (const char* name : {"minus1.txt", "minus2.txt", "zero.txt", "one.txt", "two.txt"})
        ASSERT_TRUE(tree.MakeFile(name));
    FileList list;
    int calls = 0;
    list.filter = ResultByName;
    list.filter_context = &calls;
    EXPECT_EQ(ScanAndWait(list, 0, tree.Path("*")), 0u);
    EXPECT_EQ(calls, 5);
    const std::vector<std::string> expected = {tree.Path("minus2.txt"), tree.Path("one.txt"), tree.Path("two.txt"),
                                               tree.Path("zero.txt")};
    EXPECT_EQ(Sorted(Listed(list)), expected);
}

TEST(FolderScan, NothingToSearchGivesAnEmptyListAndANormalEnd)
{
    ScratchFolder tree;
    ASSERT_TRUE(tree.MakeFolder("empty"));
    // clang-format off
    const std::string cases[] = {
        tree.Path("missing\\*"),
        tree.Path("empty\\*"),
        tree.path() + "\\" + std::string(1500, 'n') + "\\*",  // longer than a scan's path buffer
        std::string(40000, 'q'),                            // longer than the job's own copy
    };
    // clang-format on
    for (const std::string& pattern : cases) {
        FileList list;
        Seen seen;
        list.filter = RecordAndKeep;
        list.filter_context = &seen;
        EXPECT_EQ(ScanAndWait(list, 255, pattern), 0u) << pattern.substr(0, 80);
        EXPECT_EQ(list.count, 0);
        EXPECT_TRUE(seen.paths.empty());
    }
}

// The filter holds the worker at its 100th file until the stop is asked for.
struct StopProbe {
    FileList* list;
    HANDLE reached;
    int calls;
};

int HoldAtTheHundredth(const char* path, void* context)
{
    (void)path;
    StopProbe* const probe = static_cast<StopProbe*>(context);
    if (++probe->calls == 100) {
        SetEvent(probe->reached);
        for (int i = 0; i < 1000 && !probe->list->stop_requested; ++i)
            Sleep(10);
    }
    return 1;
}

struct StopCall {
    FileList* list;
    HANDLE thread;
};

DWORD WINAPI CallStopScan(void* argument)
{
    StopCall* const call = static_cast<StopCall*>(argument);
    call->list->StopScan(call->thread);
    return 0;
}

TEST(FolderScan, AStoppedScanEndsBeforeItsNextItemWithTheEntriesItHad)
{
    ScratchFolder tree;
    for (int folder = 0; folder < 8; ++folder) {
        const std::string name = "f" + std::to_string(folder);
        ASSERT_TRUE(tree.MakeFolder(name));
        for (int file = 0; file < 250; ++file)
            ASSERT_TRUE(tree.MakeFile(name + "\\" + std::to_string(file) + ".jpg"));
    }
    FileList list;
    const KernelHandle reached(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    StopProbe probe = {&list, reached.Get(), 0};
    list.filter = HoldAtTheHundredth;
    list.filter_context = &probe;
    const KernelHandle thread(list.StartScan(255, tree.Path("*").c_str()));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(probe.reached, 60000), WAIT_OBJECT_0);

    StopCall call = {&list, thread.Get()};
    const KernelHandle stopper(CreateThread(nullptr, 0, CallStopScan, &call, 0, nullptr));
    ASSERT_TRUE(stopper);
    EXPECT_EQ(WaitForSingleObject(stopper.Get(), 10000), WAIT_OBJECT_0);
    // StopScan returned only after the worker's end.
    EXPECT_EQ(WaitForSingleObject(thread.Get(), 0), WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeThread(thread.Get(), &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(probe.calls, 100);
    EXPECT_EQ(list.count, 100);
}

// One-letter folders, one inside the other, each holding a file "f", as deep
// as the directory search can list them (255 levels is the deepest a scan
// goes; Windows' ANSI path limit stops the tree well before that).
TEST(FolderScan, ADeepTreeIsScannedAsDeepAsTheDirectorySearchReaches)
{
    ScratchFolder tree;
    std::string folder = tree.path();
    std::vector<std::string> expected;
    int deepest = -1;
    for (int level = 0; level <= 255; ++level) {
        if (level > 0) {
            folder += "\\d";
            if (!CreateDirectoryA(folder.c_str(), nullptr))
                break;
        }
        if (!WriteWholeFile(folder + "\\f", "") || SearchNames(folder + "\\*").empty())
            break;
        expected.push_back(folder + "\\f");
        deepest = level;
    }
    std::printf("deepest level built and listed: %d (path of %u characters)\n", deepest,
                static_cast<unsigned>(expected.back().size()));
    RecordProperty("deepest_level", deepest);
    ASSERT_GE(deepest, 64);

    FileList list;
    Seen seen;
    list.filter = RecordAndKeep;
    list.filter_context = &seen;
    EXPECT_EQ(ScanAndWait(list, 255, tree.Path("*")), 0u);
    EXPECT_EQ(Sorted(Listed(list)), Sorted(expected));
}

std::wstring Widened(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

TEST(FolderScan, NamesTheCodePageCannotHoldArriveByTheirShortNamesAndOpen)
{
    // Korean (in no code page that Wine's tests run in but 949), a
    // fullwidth reverse solidus (which a best-fit conversion would turn into
    // a real backslash) and a plain name, in the folder and in a Korean
    // subfolder. Each file holds its own tag, so that the path the filter
    // is shown can be checked to open that very file with the ANSI calls.
    ScratchFolder tree;
    const std::wstring root = Widened(tree.path());
    const std::wstring korean_folder = root + L"\\\uC0AC\uC9C4";  // 사진
    ASSERT_TRUE(CreateDirectoryW(korean_folder.c_str(), nullptr));
    // clang-format off
    struct Item {
        std::wstring path;
        std::string tag;
    } const items[] = {
        {root + L"\\\uD55C\uAE00.png", "korean"},                  // 한글.png
        {root + L"\\a\uFF3Cb.png", "fullwidth"},                    // a＼b.png
        {root + L"\\plain.png", "plain"},
        {korean_folder + L"\\\uD30C\uC77C.png", "korean-in-korean"},  // 파일.png
    };
    // clang-format on
    for (const Item& item : items)
        ASSERT_TRUE(WriteWholeFile(item.path, item.tag));

    FileList list;
    Seen seen;
    list.filter = RecordAndKeep;
    list.filter_context = &seen;
    EXPECT_EQ(ScanAndWait(list, 255, tree.Path("*")), 0u);

    std::vector<std::string> tags;
    for (const std::string& path : Listed(list)) {
        EXPECT_EQ(path.find('?'), std::string::npos) << path;
        EXPECT_EQ(path.find("a\\b"), std::string::npos) << path;  // no best-fit backslash
        tags.push_back(ReadWholeFile(path));
    }
    EXPECT_EQ(Sorted(tags), Sorted({"fullwidth", "korean", "korean-in-korean", "plain"}));
    EXPECT_EQ(Listed(list), seen.paths);
    // A name that fits the code page keeps its long form.
    EXPECT_NE(std::find(seen.paths.begin(), seen.paths.end(), tree.Path("plain.png")), seen.paths.end());

    // The ANSI calls cannot reach these names to remove them.
    for (const Item& item : items)
        DeleteFileW(item.path.c_str());
    RemoveDirectoryW(korean_folder.c_str());
}

}  // namespace
