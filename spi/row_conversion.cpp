#include "spi/row_conversion.h"

#include <algorithm>
#include <system_error>

namespace {

const int kBandRows = 32;
const int kMaxWorkers = 3;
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
        ConvertRows(decoded_, rows);
        decoded_ = rows;
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        decoded_ = rows;
    }
    decoded_more_.notify_all();
}

void RowConversion::Finish()
{
    if (workers_.empty())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    decoded_more_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

// Each worker claims the next band and waits until the decoder has passed
// it; once the decode is finished, a band it never reached is left alone.
void RowConversion::Work()
{
    for (;;) {
        int first = 0;
        int end = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            first = next_band_++ * kBandRows;
            if (first >= height_)
                return;
            end = std::min(first + kBandRows, height_);
            decoded_more_.wait(lock, [&] { return decoded_ >= end || finished_; });
            end = std::min(end, decoded_);
            if (first >= end)
                return;
        }
        ConvertRows(first, end);
    }
}

void RowConversion::ConvertRows(int first, int end) const
{
    for (int row = first; row < end; ++row)
        conversion_.Convert(in_first_ + row * in_step_, out_first_ + row * out_step_, width_);
}
