#include "imaging/run_blit_jobs.h"

#include <windows.h>

#include <process.h>

#include "imaging/blit_batch.h"

namespace {

// processor is the single-bit affinity mask to pin the worker to, or 0 to
// leave its placement to the system.
void StartWorker(BlitBatch& batch, DWORD_PTR processor)
{
    batch.thread.Reset(
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, BlitWorker, &batch, CREATE_SUSPENDED, &batch.thread_id)));
    if (!batch.thread) {
        return;
    }
    if (processor != 0) {
        SetThreadAffinityMask(batch.thread.Get(), processor);
    }
    ResumeThread(batch.thread.Get());
}

}  // namespace

void RunBlitJobs(BlitJob* jobs, int count)
{
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask);

    BlitBatch batches[2];
    SplitBlitJobs(jobs, count, batches);
    StartWorker(batches[0], process_mask & 1);
    if (batches[1].job_count > 0) {
        StartWorker(batches[1], process_mask & 2);
    }
    for (const BlitBatch& batch : batches) {
        if (!batch.thread) {
            RunBlitBatch(batch);
        }
    }
    for (const BlitBatch& batch : batches) {
        if (batch.thread) {
            WaitForSingleObject(batch.thread.Get(), INFINITE);
        }
    }
}
