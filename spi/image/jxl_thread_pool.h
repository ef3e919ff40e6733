#ifndef MOSSFERN_SPI_IMAGE_JXL_THREAD_POOL_H
#define MOSSFERN_SPI_IMAGE_JXL_THREAD_POOL_H

#include "spi/image/wake_counter.h"

#include <jxl/parallel_runner.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// The threads libjxl runs its parallel stages on, for one decode: libjxl
// hands each stage to Run with a range of indices, and the workers and the
// caller's thread take the indices one at a time until none is left. It
// replaces libjxl's own pool, whose workers sleep on std::condition_variable
// (see spi/image/wake_counter.h for what that costs under Wine). The workers
// start with the first stage of more than one index (a picture of one
// 256 x 256 group never has one, and under Wine each start costs about
// 1.5 ms) and end when the pool does, so none outlives the decode.
class JxlThreadPool {
public:
    // A pool of up to `workers` threads besides the caller's.
    explicit JxlThreadPool(int workers);
    ~JxlThreadPool();
    JxlThreadPool(const JxlThreadPool&) = delete;
    JxlThreadPool& operator=(const JxlThreadPool&) = delete;

    // The workers for a decode on this machine.
    static int DefaultWorkers();

    // libjxl's JxlParallelRunner, with `pool` the JxlThreadPool: init is
    // told how many threads may call func (the caller's is thread 0), then
    // func runs once for each index from start to end - 1.
    static JxlParallelRetCode Run(void* pool, void* opaque, JxlParallelRunInit init, JxlParallelRunFunction func,
                                  std::uint32_t start, std::uint32_t end);

private:
    // Starts the workers not yet started, as many as the system gives.
    void StartWorkers();
    void Work(std::size_t thread, std::uint32_t seen);
    void TakeIndices(std::size_t thread);

    // The job in hand: written before jobs_ moves, read after it has.
    void* opaque_ = nullptr;
    JxlParallelRunFunction func_ = nullptr;
    std::uint32_t end_ = 0;
    bool stopping_ = false;
    int wanted_;

    std::atomic<std::uint32_t> next_{0};
    std::atomic<std::size_t> working_{0};
    WakeCounter jobs_;
    WakeCounter finished_;
    std::vector<std::thread> workers_;
};

#endif
