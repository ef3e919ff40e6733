#ifndef MOSSFERN_SPI_IMAGE_WAKE_COUNTER_H
#define MOSSFERN_SPI_IMAGE_WAKE_COUNTER_H

#include <cstdint>
#include <memory>

// A count that threads sleep on until it moves past the value they last
// saw: how a pool's workers learn of a job and its caller of the job's end.
// The Windows build sleeps on a slim reader/writer lock's condition
// variable, which Wine keeps inside the process (on a futex). A
// std::condition_variable there is winpthreads' semaphore, and under Wine
// each of its sleeps and wakes is a round trip to the wineserver: libjxl's
// own thread pool on it took 440 ms for a photo that one thread alone
// decoded in 310. The native build's std::condition_variable is a futex
// already.
class WakeCounter {
public:
    WakeCounter();
    ~WakeCounter();
    WakeCounter(const WakeCounter&) = delete;
    WakeCounter& operator=(const WakeCounter&) = delete;

    std::uint32_t Value() const;
    // Adds one and wakes every thread waiting in WaitPast.
    void Advance();
    // Returns the count once it differs from `seen`.
    std::uint32_t WaitPast(std::uint32_t seen) const;

private:
    struct State;
    const std::unique_ptr<State> state_;
};

#endif
