// Measures the folder scanner on a generated tree: the FileList scan with an
// accept-all filter against a bare FindFirstFileW/FindNextFileW walk of the
// same tree in the same run (the scan searches with the wide calls too, and
// turns each name into the ANSI code page on top), the list's memory per entry, and the cost of
// finding the last entry's path.
//
//   file_scan_bench.exe TREE-FOLDER
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "bench/bare_walk.h"
#include "bench/bench_clock.h"
#include "common/win32_handles.h"
#include "files/file_list.h"

namespace {

const int kRounds = 7;

int AcceptAll(const char*, void*)
{
    return 1;
}

int Scan(FileList& list, const char* folder)
{
    char pattern[1024];
    std::snprintf(pattern, sizeof pattern, "%s\\*", folder);
    list.filter = AcceptAll;
    const KernelHandle thread(list.StartScan(255, pattern));
    if (!thread)
        return 0;
    WaitForSingleObject(thread.Get(), INFINITE);
    return list.count;
}

// The committed private memory of the process, region by region (Wine
// reports no private usage through the process memory counters).
unsigned long long CommittedPrivateBytes()
{
    unsigned long long total = 0;
    MEMORY_BASIC_INFORMATION region;
    const char* address = nullptr;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
        const char* const next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= address)
            break;
        address = next;
    }
    return total;
}

// The walk along the chain that a list without a block table would take.
const FileEntry* WalkTo(const FileList& list, int index)
{
    const FileEntry* entry = list.head.next;
    for (int i = 0; i < index; ++i)
        entry = entry->next;
    return entry;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: file_scan_bench TREE-FOLDER\n");
        return 2;
    }
    const char* const tree = argv[1];
    wchar_t wide_tree[1024];
    if (MultiByteToWideChar(CP_ACP, 0, tree, -1, wide_tree, 1024) == 0)
        return 2;

    // One of each first, so both find the tree in the file system's caches.
    const int walked = BareWalk(wide_tree);
    int scanned = 0;
    {
        FileList warm;
        scanned = Scan(warm, tree);
    }
    if (walked == 0 || walked != scanned) {
        std::printf("the walk found %d files and the scan %d\n", walked, scanned);
        return 1;
    }

    double best_walk = 1e30;
    double best_scan = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        double start = NowSeconds();
        BareWalk(wide_tree);
        const double walk = NowSeconds() - start;
        FileList list;
        start = NowSeconds();
        Scan(list, tree);
        const double scan = NowSeconds() - start;
        best_walk = walk < best_walk ? walk : best_walk;
        best_scan = scan < best_scan ? scan : best_scan;
    }
    std::printf("files: %d\n", walked);
    std::printf("bare FindFirstFileW/FindNextFileW walk: %.1f ms (best of %d)\n", best_walk * 1e3, kRounds);
    std::printf("FileList scan, accept-all filter:      %.1f ms (best of %d)\n", best_scan * 1e3, kRounds);
    std::printf("scan / walk ratio: %.3f (goal <= 1.2)\n", best_scan / best_walk);

    const unsigned long long before = CommittedPrivateBytes();
    FileList* const list = new FileList;
    Scan(*list, tree);
    const unsigned long long after = CommittedPrivateBytes();
    long long block_bytes = 0;
    for (int i = 0; i < list->block_count; ++i) {
        const int first = list->block_starts[i];
        const int next = i + 1 < list->block_count ? list->block_starts[i + 1] : list->count + list->free_in_block;
        block_bytes += static_cast<long long>(next - first) * static_cast<long long>(sizeof(FileEntry));
    }
    const long long table_bytes = static_cast<long long>(list->block_count) * (sizeof(FileEntry*) + sizeof(int));
    std::printf(
        "memory per entry: %.1f bytes allocated (entry %u bytes, blocks and table), %.1f bytes measured as"
        " committed private memory (goal <= 1.2 KB = 1228.8 bytes)\n",
        static_cast<double>(block_bytes + table_bytes) / list->count, static_cast<unsigned>(sizeof(FileEntry)),
        static_cast<double>(after - before) / list->count);

    const int last = list->count - 1;
    const int calls = 1000000;
    volatile size_t sink = 0;
    double start = NowSeconds();
    for (int i = 0; i < calls; ++i)
        sink = sink + reinterpret_cast<size_t>(list->PathAt(last - (i & 1)));
    const double path_at = (NowSeconds() - start) / calls;
    const int walks = 200;
    start = NowSeconds();
    for (int i = 0; i < walks; ++i)
        sink = sink + reinterpret_cast<size_t>(WalkTo(*list, last - (i & 1))->path);
    const double chain = (NowSeconds() - start) / walks;
    std::printf("PathAt(%d): %.1f ns per call; walking the chain to it: %.1f us (%.0f times as long)\n", last,
                path_at * 1e9, chain * 1e6, chain / path_at);
    delete list;
    return 0;
}
