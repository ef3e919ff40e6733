/*
 * Scans folders on a worker thread and appends each accepted file to a linked list whose entries
 * live in blocks. StartScan hands a job to ScanWorker, which runs ScanFolder; that passes items to
 * ScanItem, which either descends into a subfolder or filters the file and calls Add. The links
 * serve walks in order, while the blocks and their start indexes serve lookup by index. StopScan
 * sets a flag that the scan checks before each item.
 */
#include "files/file_list.h"

#include <process.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/byte_string.h"
#include "common/win32_handles.h"
#include "files/ansi_item_name.h"
#include "files/scan_job.h"
#include "files/scan_path.h"

namespace {

const int kFirstBlockCapacity = 256;
const int kPathCharacters = 1024;

}  // namespace

FileList::FileList()
{
    Init();
}

FileList::~FileList()
{
    Free();
}

// Overwrites the block pointers without freeing them, so a list that holds blocks needs Free
// first.
FileList* FileList::Init()
{
    count = 0;
    block_capacity = kFirstBlockCapacity;
    std::memset(&head, 0, sizeof head);
    std::memset(&tail, 0, sizeof tail);
    // With the two end markers linked to each other, Add needs no special case for an empty list.
    head.next = &tail;
    tail.prev = &head;
    // ScanItem calls the filter without a null check, so it must be set before a scan starts.
    filter = nullptr;
    next_free = nullptr;
    free_in_block = 0;
    blocks = nullptr;
    block_starts = nullptr;
    block_count = 0;
    stop_requested = 0;
    AllocateBlock();
    return this;
}

HANDLE FileList::StartScan(int depth, const char* pattern)
{
    ScanJob* const job = new (std::nothrow) ScanJob;
    if (job == nullptr)
        return nullptr;
    job->depth = depth;
    job->owner = this;
    // The limit given to lstrcpynA includes the NUL, so a longer pattern is cut.
    lstrcpynA(job->pattern, pattern, sizeof job->pattern - 1);
    const uintptr_t thread = _beginthreadex(nullptr, 0, ScanWorker, job, 0, &thread_id);
    // No thread took the job over, so it is freed here; otherwise ScanWorker deletes it.
    if (thread == 0) {
        delete job;
        return nullptr;
    }
    thread_handle = reinterpret_cast<HANDLE>(thread);
    return thread_handle;
}

void FileList::StopScan(HANDLE thread)
{
    // Set before the wait, which would otherwise last until the whole scan had finished.
    stop_requested = 1;
    if (thread != nullptr)
        WaitForSingleObject(thread, INFINITE);
}

// Returning from the start routine is how a _beginthreadex thread ends: the
// exit code is 0 and the handle the caller holds stays valid.
unsigned __stdcall FileList::ScanWorker(void* argument)
{
    ScanJob* const job = static_cast<ScanJob*>(argument);
    job->owner->ScanFolder(job->pattern, job->depth);
    delete job;
    return 0;
}

int FileList::ScanFolder(const char* pattern, int depth)
{
    ScanPath path;
    if (!path.SetPattern(pattern))
        return count;
    wchar_t wide_pattern[kPathCharacters];
    if (MultiByteToWideChar(CP_ACP, 0, pattern, -1, wide_pattern, kPathCharacters) == 0)
        return count;
    WIN32_FIND_DATAW item;
    const FindHandle search(FindFirstFileW(wide_pattern, &item));
    if (!search)
        return count;
    if (folder_listing_hook != nullptr)
        folder_listing_hook();
    do {
        // Nested calls check the same flag, so a stop unwinds every folder level.
        if (stop_requested)
            break;
        ScanItem(path, item, depth);
    } while (FindNextFileW(search.Get(), &item));
    return count;
}

// A subfolder is scanned at once, so its files stand where the subfolder
// stands in its parent's listing. Folders never reach the filter.
void FileList::ScanItem(ScanPath& path, const WIN32_FIND_DATAW& item, int depth)
{
    char ansi_name[kAnsiNameSize];
    if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Following the dot entries would list the same folders again until depth ran out. With
        // depth 1, direct subfolders are scanned with depth 0 and theirs are skipped.
        if (depth > 0 && !IsDotName(item.cFileName)) {
            const char* const name = AnsiItemName(item, ansi_name);
            const char* const subfolder = name != nullptr ? path.SubfolderPattern(name) : nullptr;
            if (subfolder != nullptr)
                ScanFolder(subfolder, depth - 1);
        }
        return;
    }
    const char* const name = AnsiItemName(item, ansi_name);
    if (name == nullptr)
        return;
    const char* const file = path.FilePath(name);
    if (filter(file, filter_context) != -1)
        Add(file);
}

int FileList::Add(const char* path)
{
    // Does nothing while a slot is free; after a failed allocation, the next Add tries again.
    AllocateBlock();
    if (free_in_block <= 0)
        return 0;
    FileEntry* const entry = next_free;
    --free_in_block;
    next_free = free_in_block > 0 ? entry + 1 : nullptr;
    // tail.prev is still the old last entry here and must be read before it is overwritten below.
    entry->prev = tail.prev;
    entry->next = &tail;
    tail.prev->next = entry;
    tail.prev = entry;
    entry->in_use = 1;
    CopyAtMost(entry->path, path, kPathCharacters);
    ++count;  // last: the entry is complete before the count shows it
    return 1;
}

// A block is allocated only when the last one is full, so block k holds the
// entries from block_starts[k] on, with no gap. Any allocation that fails
// leaves the list as it was and without a free slot.
void FileList::AllocateBlock()
{
    if (free_in_block > 0 || block_capacity < 1)
        return;
    const size_t slots = static_cast<size_t>(block_count) + 1;
    FileEntry** const grown_blocks = static_cast<FileEntry**>(std::realloc(blocks, slots * sizeof *blocks));
    if (grown_blocks == nullptr)
        return;
    // Stored at once, because realloc may have freed the old array; if a later step fails,
    // block_count still gives the slots in use.
    blocks = grown_blocks;
    int* const grown_starts = static_cast<int*>(std::realloc(block_starts, slots * sizeof *block_starts));
    if (grown_starts == nullptr)
        return;
    block_starts = grown_starts;
    // Only the pointer arrays are ever reallocated, so entries stay at their addresses until Free.
    FileEntry* const block =
        static_cast<FileEntry*>(std::calloc(static_cast<size_t>(block_capacity), sizeof(FileEntry)));
    if (block == nullptr)
        return;
    blocks[block_count] = block;
    block_starts[block_count] = count;
    ++block_count;
    next_free = block;
    free_in_block = block_capacity;
}

FileEntry* FileList::EntryAt(int index) const
{
    if (index < 0 || index >= count || block_count == 0)
        return nullptr;
    // The last block whose first entry is at or before the index.
    int low = 0;
    int high = block_count - 1;
    while (low < high) {
        // Rounds up so that middle lies above low; otherwise low = 0 and high = 1 could repeat
        // forever. With starts 0, 256 and 512, index 300 tries block 1, then block 2, and ends at
        // entry 44 of block 1.
        const int middle = low + (high - low + 1) / 2;
        if (block_starts[middle] <= index)
            low = middle;
        else
            high = middle - 1;
    }
    return blocks[low] + (index - block_starts[low]);
}

char* FileList::PathAt(int index) const
{
    FileEntry* const entry = EntryAt(index);
    return entry != nullptr ? entry->path : nullptr;
}

int FileList::IndexOf(const char* path) const
{
    int index = 0;
    // Compares exact bytes from the front, so the first of several equal paths wins and a
    // difference in case is a mismatch.
    for (const FileEntry* entry = head.next; entry != &tail && index < count; entry = entry->next, ++index) {
        if (std::strcmp(entry->path, path) == 0)
            return index;
    }
    return -1;
}

// Leaves count and the end markers unchanged: EntryAt then returns null because block_count is 0,
// but the list needs Init before it is filled again.
void FileList::Free()
{
    for (int i = 0; i < block_count; ++i)
        std::free(blocks[i]);
    std::free(blocks);
    std::free(block_starts);
    blocks = nullptr;
    block_starts = nullptr;
    block_count = 0;
    next_free = nullptr;
    free_in_block = 0;
}
