/*
 * Cuts a job list into two adjoining ranges of the same array and runs a range in order, directly
 * or as a thread's start routine.
 */
#include "imaging/blit_batch.h"

void SplitBlitJobs(BlitJob* jobs, int count, BlitBatch (&batches)[2])
{
    const int half = count / 2;
    batches[0] = BlitBatch{KernelHandle(), jobs, half};
    batches[1] = BlitBatch{KernelHandle(), jobs + half, count - half};
}

void RunBlitBatch(const BlitBatch& batch)
{
    for (int i = 0; i < batch.job_count; ++i) {
        RunBlitJob(batch.jobs[i]);
    }
}

unsigned __stdcall BlitWorker(void* batch)
{
    RunBlitBatch(*static_cast<const BlitBatch*>(batch));
    return 0;
}
