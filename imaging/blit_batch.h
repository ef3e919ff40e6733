#ifndef MOSSFERN_IMAGING_BLIT_BATCH_H
#define MOSSFERN_IMAGING_BLIT_BATCH_H

#include "common/win32_handles.h"
#include "imaging/blit_job.h"

// One worker's share of a job list. The batches live on the stack of the
// call that starts the workers and outlive them.
struct BlitBatch {
    KernelHandle thread;  // set once the worker is created; closed with the batch
    BlitJob* jobs;
    int job_count;
};

// Splits count jobs between two batches: the first gets count / 2 of them
// (rounded down), the second the rest, so with an odd count the second has
// one more. No thread is made yet.
void SplitBlitJobs(BlitJob* jobs, int count, BlitBatch (&batches)[2]);

// Runs the batch's jobs in list order.
void RunBlitBatch(const BlitBatch& batch);

// The start routine of a worker thread: runs its batch, then ends with exit
// code 0.
unsigned __stdcall BlitWorker(void* batch);

#endif
