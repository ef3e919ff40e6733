#ifndef MOSSFERN_TESTS_SUPPORT_PROCESS_THREADS_H
#define MOSSFERN_TESTS_SUPPORT_PROCESS_THREADS_H

#include "common/win32_handles.h"

#include <windows.h>
#include <tlhelp32.h>

// The threads the system lists for this process now, or -1 when it gives
// no list: a thread that has ended is no longer among them.
inline int ThreadsOfThisProcess()
{
    const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (taken == INVALID_HANDLE_VALUE)
        return -1;
    const KernelHandle snapshot(taken);
    int threads = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ++threads;
    }
    return threads;
}

#endif
