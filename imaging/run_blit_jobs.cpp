/*
 * Cuts a job list into two batches, starts their threads, and runs on the calling thread whatever
 * got none.
 */
#include "imaging/run_blit_jobs.h"

#include <windows.h>

#include "imaging/blit_batch.h"
#include "imaging/pinned_worker.h"

void RunBlitJobs(BlitJob* jobs, int count)
{
    BlitBatch batches[2];
    SplitBlitJobs(jobs, count, batches);
    StartPinnedWorker(batches[0].thread, BlitWorker, &batches[0], TileWorkerProcessor(0));
    if (batches[1].job_count > 0) {
        StartPinnedWorker(batches[1].thread, BlitWorker, &batches[1], TileWorkerProcessor(1));
    }
    for (const BlitBatch& batch : batches) {
        if (!batch.thread) {
            RunBlitBatch(batch);
        }
    }
    // The threads work on batches in this stack frame, so it must not return before they end.
    for (const BlitBatch& batch : batches) {
        if (batch.thread) {
            WaitForSingleObject(batch.thread.Get(), INFINITE);
        }
    }
}
