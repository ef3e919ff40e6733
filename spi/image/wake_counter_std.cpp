/*
 * Guards a count with a mutex and a condition variable, so that a waiter sleeps only while the
 * count still equals the value it passed in.
 */
#include "spi/image/wake_counter.h"

#include <condition_variable>
#include <mutex>

struct WakeCounter::State {
    mutable std::mutex lock;
    mutable std::condition_variable moved;
    std::uint32_t count = 0;
};

WakeCounter::WakeCounter() : state_(std::make_unique<State>()) {}

WakeCounter::~WakeCounter() = default;

std::uint32_t WakeCounter::Value() const
{
    const std::lock_guard<std::mutex> hold(state_->lock);
    return state_->count;
}

void WakeCounter::Advance()
{
    {
        const std::lock_guard<std::mutex> hold(state_->lock);
        ++state_->count;
    }
    state_->moved.notify_all();
}

std::uint32_t WakeCounter::WaitPast(std::uint32_t seen) const
{
    std::unique_lock<std::mutex> hold(state_->lock);
    // The test runs before the first sleep too, so an Advance made earlier returns at once.
    state_->moved.wait(hold, [&] { return state_->count != seen; });
    return state_->count;
}
