#ifndef MOSSFERN_IMAGING_PINNED_WORKER_H
#define MOSSFERN_IMAGING_PINNED_WORKER_H

#include <windows.h>

#include "common/win32_handles.h"

// The two tile workers run on processors 0 and 1, each only when the process
// may use that processor: the single-bit affinity mask for worker `which`
// (0 or 1), or 0 to leave its placement to the system.
DWORD_PTR TileWorkerProcessor(int which);

// Starts `start(argument)` on a new thread, made suspended and pinned to
// `processor` first (unless it is 0). `thread` stays none when no thread
// could be made; the caller then does the work itself.
void StartPinnedWorker(KernelHandle& thread, unsigned(__stdcall* start)(void*), void* argument, DWORD_PTR processor);

#endif
