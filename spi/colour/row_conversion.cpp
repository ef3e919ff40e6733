#include "spi/colour/row_conversion.h"

#include <algorithm>
#include <system_error>

namespace {

const int kBandRows = 32;
const int kMaxWorkers = 4;
// Below this many pixels the conversion takes less than starting a thread
// does under Wine (about 1.5 ms).
const long long kThreadedPixels = 1LL << 20;

}  // namespace

RowConversion::RowConversion(const ColourConversion& conversion, const unsigned char* in_first, std::ptrdiff_t in_step,
                             unsigned char* out_first, std::ptrdiff_t out_step, int width, int height)
    : conversion_(conversion),
      in_first_(in_first),
      in_step_(in_step),
      out_first_(out_first),
      out_step_(out_step),
      width_(width),
      height_(height)
{
    if (!conversion.Active() || static_cast<long long>(width) * height < kThreadedPixels)
        return;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int workers = std::min(kMaxWorkers, cores - 1);
    for (int i = 0; i < workers; ++i) {
        // std::thread reports a thread it could not start only by throwing;
        // the workers that did start (or the caller's thread) do the rest.
        try {
            workers_.emplace_back(&RowConversion::Work, this);
        } catch (const std::system_error&) {
            break;
        }
    }
}

RowConversion::~RowConversion()
{
    Finish();
}

void RowConversion::RowsDecoded(int rows)
{
    if (!conversion_.Active())
        return;
    if (workers_.empty()) {
        ConvertRows(decoded_.load(std::memory_order_relaxed), rows);
        decoded_.store(rows, std::memory_order_relaxed);
        return;
    }
    decoded_.store(rows, std::memory_order_release);
}

void RowConversion::Finish()
{
    if (workers_.empty())
        return;
    finished_.store(true, std::memory_order_release);
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

// Each worker claims the next band and waits until the decoder has passed
// it; once the decode is finished, a band it never reached is left alone.
void RowConversion::Work()
{
    for (;;) {
        const int first = next_band_.fetch_add(1, std::memory_order_relaxed) * kBandRows;
        if (first >= height_)
            return;
        int end = std::min(first + kBandRows, height_);
        while (decoded_.load(std::memory_order_acquire) < end && !finished_.load(std::memory_order_acquire))
            std::this_thread::yield();
        end = std::min(end, decoded_.load(std::memory_order_acquire));
        if (first >= end)
            return;
        ConvertRows(first, end);
    }
}

void RowConversion::ConvertRows(int first, int end) const
{
    for (int row = first; row < end; ++row)
        conversion_.Convert(in_first_ + row * in_step_, out_first_ + row * out_step_, width_);
}
