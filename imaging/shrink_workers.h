#ifndef MOSSFERN_IMAGING_SHRINK_WORKERS_H
#define MOSSFERN_IMAGING_SHRINK_WORKERS_H

#include "imaging/dib_shrink.h"

// A ShrinkRunner that splits the image's rows into up to eight bands, one per
// processor the process may use and as many as 24 MB of working rows allow,
// and fills them on worker threads that end before it returns. A worker that
// cannot be created leaves its band to the calling thread. 1 when every band
// was filled.
int ShrinkOnWorkers(const ShrinkSource& source, Image32& image);

#endif
