#ifndef MOSSFERN_FILES_FILE_LIST_H
#define MOSSFERN_FILES_FILE_LIST_H

#include <windows.h>

#include <atomic>

#include "files/file_entry.h"
#include "files/file_filter.h"

class ScanPath;

// The files that a scan of a folder tree found and its filter kept, in the
// order of the directory search, depth first. One worker thread fills the
// list; its owner reads it only after the worker has ended (no lock exists).
//
// Entries live in zero-filled blocks that never move, so an entry and its path
// keep their address for the life of the list. The entries form one chain
// head <-> e1 <-> ... <-> en <-> tail in the order they were added, and each
// block holds consecutive entries, so the block table also finds an entry by
// its index without walking the chain.
class FileList {
public:
    FileList();
    ~FileList();
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;

    // Empties the list and allocates its first block (256 entries), so the
    // memory of a small scan is there before the scan starts.
    FileList* Init();

    // Starts a worker that scans `pattern` ("folder\*") and `depth` levels of
    // subfolders. Set `filter` and `filter_context` first. The caller owns the
    // handle (it waits on it and closes it); none if no worker could start.
    HANDLE StartScan(int depth, const char* pattern);

    // Asks the worker to stop before its next item and waits for its real end,
    // so that the caller may then free what the worker uses. The entries found
    // so far stay. The caller still closes the handle.
    void StopScan(HANDLE thread);

    // Adds the files of one folder (and of `depth` levels below it) and
    // returns the whole list's count afterwards. The folder is searched with
    // the wide calls, and each name is written in the ANSI code page as the
    // A calls that later open it take it: the long name where all of its
    // characters have an ANSI form, else the item's short 8.3 name; an item
    // with neither is skipped, as no ANSI path can reach it.
    int ScanFolder(const char* pattern, int depth);

    // Appends one entry (the path cut at 1024 characters). 1, or 0 when no
    // memory for a new block could be had: then nothing is added.
    int Add(const char* path);

    // Makes sure a free slot exists, allocating a block of `block_capacity`
    // entries when the current one is full.
    void AllocateBlock();

    // The entry at an index, or none outside 0 .. count - 1.
    FileEntry* EntryAt(int index) const;
    // The path at an index, or none outside 0 .. count - 1.
    char* PathAt(int index) const;

    // The index of the first entry whose path is exactly `path`, or -1.
    int IndexOf(const char* path) const;

    // Releases every block; the list's last operation. Safe to call twice
    // (a derived owner frees before this class's destructor does).
    void Free();

    FileFilter filter = nullptr;
    FileEntry head = {};
    FileEntry tail = {};
    void* filter_context = nullptr;
    int count = 0;
    FileEntry* next_free = nullptr;
    int free_in_block = 0;
    FileEntry** blocks = nullptr;
    int* block_starts = nullptr;  // the index of each block's first entry
    int block_count = 0;
    int block_capacity = 256;  // read only when a block is allocated
    unsigned thread_id = 0;
    HANDLE thread_handle = nullptr;
    std::atomic<int> stop_requested{0};

private:
    static unsigned __stdcall ScanWorker(void* job);
    void ScanItem(ScanPath& path, const WIN32_FIND_DATAW& item, int depth);
};

#endif
