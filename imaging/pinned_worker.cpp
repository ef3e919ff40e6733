/*
 * Picks a worker's processor from the process's affinity mask and starts the thread so that none
 * of its code runs before the affinity is set.
 */
#include "imaging/pinned_worker.h"

#include <process.h>

DWORD_PTR TileWorkerProcessor(int which)
{
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask);
    // A process mask of 0b0110 gives 0 for worker 0 and 0b0010 for worker 1.
    return process_mask & (DWORD_PTR{1} << which);
}

void StartPinnedWorker(KernelHandle& thread, unsigned(__stdcall* start)(void*), void* argument, DWORD_PTR processor)
{
    thread.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, start, argument, CREATE_SUSPENDED, nullptr)));
    if (!thread) {
        return;
    }
    if (processor != 0) {
        SetThreadAffinityMask(thread.Get(), processor);
    }
    ResumeThread(thread.Get());
}
