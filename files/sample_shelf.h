#ifndef MOSSFERN_FILES_SAMPLE_SHELF_H
#define MOSSFERN_FILES_SAMPLE_SHELF_H

#include <windows.h>

#include "common/win32_handles.h"
#include "files/file_list.h"

// The files a sampling worker has gathered so far, read by its owner while
// the worker goes on. Each append and each read holds the lock for that one
// entry only; entries never move, so a path read under the lock stays valid
// after it. Every append also sets `Arrival`, an auto-reset event that the
// owner's loop can wait on.
class SampleShelf {
public:
    SampleShelf();
    ~SampleShelf();
    SampleShelf(const SampleShelf&) = delete;
    SampleShelf& operator=(const SampleShelf&) = delete;

    // The worker's append: 1, or 0 when no memory could be had.
    int Add(const char* path);
    int Count() const;
    // The path at an index, or none outside 0 .. Count() - 1.
    const char* PathAt(int index) const;
    HANDLE Arrival() const { return arrival_.Get(); }

    // The entries. Its filter, context and stop request serve the worker;
    // only the worker writes it, and only through Add.
    FileList list;

private:
    // Held for one append or one read.
    class Hold {
    public:
        explicit Hold(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
        ~Hold() { LeaveCriticalSection(&lock_); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CRITICAL_SECTION& lock_;
    };

    mutable CRITICAL_SECTION lock_;
    KernelHandle arrival_;
};

#endif
