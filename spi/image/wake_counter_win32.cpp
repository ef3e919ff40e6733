/*
 * Keeps the count under a slim reader/writer lock: Value shares it, while Advance and WaitPast
 * take it exclusively.
 */
#include "spi/image/wake_counter.h"

#include <windows.h>

// Both start as zero (SRWLOCK_INIT, CONDITION_VARIABLE_INIT) and need no
// release.
struct WakeCounter::State {
    mutable SRWLOCK lock = SRWLOCK_INIT;
    mutable CONDITION_VARIABLE moved = CONDITION_VARIABLE_INIT;
    std::uint32_t count = 0;
};

WakeCounter::WakeCounter() : state_(std::make_unique<State>()) {}

WakeCounter::~WakeCounter() = default;

std::uint32_t WakeCounter::Value() const
{
    AcquireSRWLockShared(&state_->lock);
    const std::uint32_t count = state_->count;
    ReleaseSRWLockShared(&state_->lock);
    return count;
}

void WakeCounter::Advance()
{
    AcquireSRWLockExclusive(&state_->lock);
    ++state_->count;
    ReleaseSRWLockExclusive(&state_->lock);
    WakeAllConditionVariable(&state_->moved);
}

std::uint32_t WakeCounter::WaitPast(std::uint32_t seen) const
{
    AcquireSRWLockExclusive(&state_->lock);
    // A wake can be spurious, so the count is compared again after each sleep. The sleep gives the
    // lock up and holds it again on return, exclusively, as flags of 0 ask.
    while (state_->count == seen)
        SleepConditionVariableSRW(&state_->moved, &state_->lock, INFINITE, 0);
    const std::uint32_t count = state_->count;
    ReleaseSRWLockExclusive(&state_->lock);
    return count;
}
