#include "spi/image/jxl_thread_pool.h"

#include <algorithm>
#include <system_error>

namespace {

// Under Wine a decode's threads start one after another at about 1.5 ms
// each, and a 12-megapixel photo decoded no faster on 15 threads than on 8
// (natively too), so more than 8 workers only add their start.
const int kMaxWorkers = 8;

}  // namespace

JxlThreadPool::JxlThreadPool(int workers) : wanted_(workers) {}

void JxlThreadPool::StartWorkers()
{
    while (static_cast<int>(workers_.size()) < wanted_) {
        // std::thread reports a thread it could not start only by throwing;
        // the workers that did start (or the caller's thread) do the rest.
        try {
            workers_.emplace_back(&JxlThreadPool::Work, this, workers_.size() + 1, jobs_.Value());
        } catch (const std::system_error&) {
            wanted_ = static_cast<int>(workers_.size());
        }
    }
}

JxlThreadPool::~JxlThreadPool()
{
    stopping_ = true;
    jobs_.Advance();
    for (std::thread& worker : workers_)
        worker.join();
}

int JxlThreadPool::DefaultWorkers()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, kMaxWorkers);
}

JxlParallelRetCode JxlThreadPool::Run(void* pool, void* opaque, JxlParallelRunInit init, JxlParallelRunFunction func,
                                      std::uint32_t start, std::uint32_t end)
{
    JxlThreadPool* const self = static_cast<JxlThreadPool*>(pool);
    const bool parallel = end > start && end - start > 1;
    if (parallel)
        self->StartWorkers();
    const JxlParallelRetCode result = init(opaque, self->workers_.size() + 1);
    if (result != 0)
        return result;
    if (!parallel || self->workers_.empty()) {
        for (std::uint32_t i = start; i < end; ++i)
            func(opaque, i, 0);
        return 0;
    }
    self->opaque_ = opaque;
    self->func_ = func;
    self->end_ = end;
    self->next_.store(start, std::memory_order_relaxed);
    self->working_.store(self->workers_.size(), std::memory_order_relaxed);
    const std::uint32_t finished = self->finished_.Value();
    self->jobs_.Advance();
    self->TakeIndices(0);
    self->finished_.WaitPast(finished);
    return 0;
}

// A job is published only once every worker has finished the last one, so
// each worker sees each job after `seen` exactly once.
void JxlThreadPool::Work(std::size_t thread, std::uint32_t seen)
{
    for (;;) {
        seen = jobs_.WaitPast(seen);
        if (stopping_)
            return;
        TakeIndices(thread);
        if (working_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            finished_.Advance();
    }
}

void JxlThreadPool::TakeIndices(std::size_t thread)
{
    for (;;) {
        const std::uint32_t i = next_.fetch_add(1, std::memory_order_relaxed);
        if (i >= end_)
            return;
        func_(opaque_, i, thread);
    }
}
