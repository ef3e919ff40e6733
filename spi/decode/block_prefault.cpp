#include "spi/decode/block_prefault.h"

namespace {

const std::size_t kPageSize = 4096;

// Below this a thread's start (about 1.5 ms under Wine) costs more than the
// page faults it takes over.
const std::size_t kLeastBlock = 4u << 20;

}  // namespace

BlockPrefault::BlockPrefault(unsigned char* block, std::size_t size)
    : block_(block), pages_((size + kPageSize - 1) / kPageSize), untouched_(0), stop_(false)
{
    if (size < kLeastBlock)
        return;
    untouched_.store(pages_);
    thread_.Reset(CreateThread(nullptr, 0, TouchPages, this, 0, nullptr));
    if (!thread_)
        untouched_.store(0);
}

BlockPrefault::~BlockPrefault()
{
    if (!thread_)
        return;
    stop_.store(true);
    WaitForSingleObject(thread_.Get(), INFINITE);
}

WriteGate BlockPrefault::Gate()
{
    return {BeforeWrite, this};
}

// One byte written in every page's span, from the last page down; what it
// writes there the decoder overwrites later.
DWORD WINAPI BlockPrefault::TouchPages(void* self)
{
    BlockPrefault* prefault = static_cast<BlockPrefault*>(self);
    for (std::size_t page = prefault->pages_; page > 0 && !prefault->stop_.load(std::memory_order_relaxed); --page) {
        prefault->block_[(page - 1) * kPageSize] = 0;
        prefault->untouched_.store(page - 1, std::memory_order_release);
    }
    return 0;
}

// The thread outruns the decoder (it only touches), so a wait is rare and
// short: at the start, or when the decoder's thread had a core of its own
// for longer.
void BlockPrefault::BeforeWrite(void* self, const unsigned char* lowest)
{
    BlockPrefault* prefault = static_cast<BlockPrefault*>(self);
    const std::size_t page = static_cast<std::size_t>(lowest - prefault->block_) / kPageSize;
    while (prefault->untouched_.load(std::memory_order_acquire) > page)
        SwitchToThread();
}
