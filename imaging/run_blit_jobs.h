#ifndef MOSSFERN_IMAGING_RUN_BLIT_JOBS_H
#define MOSSFERN_IMAGING_RUN_BLIT_JOBS_H

#include "imaging/blit_job.h"

// Runs a job list on two worker threads and returns once both have ended.
// The first worker takes the first count / 2 jobs and the second the rest;
// each is started suspended and pinned first, the first to processor 0 and
// the second to processor 1, each only when the process may use that
// processor. The second is started only when it has a job. A worker that
// cannot be created leaves its share to the calling thread, so every job
// runs. The jobs must write disjoint pixels: no lock is taken.
void RunBlitJobs(BlitJob* jobs, int count);

#endif
