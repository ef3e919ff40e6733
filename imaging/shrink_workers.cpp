/*
 * Shrinks a picture by cutting the output rows into consecutive bands that are filled in parallel.
 * The band count is the smallest of four limits: usable processors, a fixed cap, output rows and
 * working memory. At one or less, the whole picture goes to ShrinkInOneBand. Otherwise each thread
 * leaves its result in its own band record, which the caller reads only after waiting for that
 * thread.
 */
#include "imaging/shrink_workers.h"

#include <windows.h>

#include <process.h>

#include "common/win32_handles.h"
#include "imaging/cubic_shrink.h"

namespace {

constexpr int kMostBands = 8;
// A band shorter than this costs more in setting the filter up than its
// thread saves.
constexpr int kFewestRowsPerBand = 32;
// The bands' working rows together stay within this, whatever the picture:
// a 200-megapixel photo's ring of source rows is several megabytes a band.
constexpr long long kMostWorkingBytes = 24LL << 20;

struct ShrinkBand {
    const ShrinkSource* source;
    Image32* image;
    int first_row;
    int row_count;
    int done;
    KernelHandle thread;
};

unsigned __stdcall ShrinkWorker(void* context)
{
    ShrinkBand& band = *static_cast<ShrinkBand*>(context);
    band.done = ShrinkRows(*band.source, *band.image, band.first_row, band.row_count);
    return 0;
}

int UsableProcessors()
{
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask);
    int count = 0;
    // Each step clears the lowest set bit: 0b1011 becomes 0b1010, 0b1000, then 0, a count of 3.
    for (; process_mask != 0; process_mask &= process_mask - 1) {
        ++count;
    }
    return count > 0 ? count : 1;
}

}  // namespace

int ShrinkOnWorkers(const ShrinkSource& source, Image32& image)
{
    int band_count = UsableProcessors();
    band_count = band_count < kMostBands ? band_count : kMostBands;
    const int most_by_rows = image.height / kFewestRowsPerBand;
    band_count = band_count < most_by_rows ? band_count : most_by_rows;
    const long long band_bytes = CubicBandBytes(source.width, source.height, image.height);
    // At 5 MB a band this gives 4; above 24 MB a band it gives 0, which also ends in the
    // single-band path.
    const int most_by_memory = static_cast<int>(kMostWorkingBytes / (band_bytes > 0 ? band_bytes : 1));
    band_count = band_count < most_by_memory ? band_count : most_by_memory;
    if (band_count <= 1) {
        return ShrinkInOneBand(source, image);
    }
    ShrinkBand bands[kMostBands] = {};
    for (int i = 0; i < band_count; ++i) {
        // Both edges come from the same formula, so a band ends where the next one starts: 100
        // rows in 3 bands start at 0, 33 and 66 and hold 33, 33 and 34. The product is taken in 64
        // bits so that a tall image cannot overflow it.
        const int first = static_cast<int>(static_cast<long long>(image.height) * i / band_count);
        const int next = static_cast<int>(static_cast<long long>(image.height) * (i + 1) / band_count);
        ShrinkBand& band = bands[i];
        band.source = &source;
        band.image = &image;
        band.first_row = first;
        band.row_count = next - first;
        // The first band is this thread's own.
        if (i > 0) {
            band.thread.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ShrinkWorker, &band, 0, nullptr)));
        }
    }
    int all_done = 1;
    for (int i = 0; i < band_count; ++i) {
        ShrinkBand& band = bands[i];
        if (!band.thread) {
            band.done = ShrinkRows(source, image, band.first_row, band.row_count);
        }
    }
    for (int i = 0; i < band_count; ++i) {
        if (bands[i].thread) {
            WaitForSingleObject(bands[i].thread.Get(), INFINITE);
        }
        // A band that reports 0 makes the result 0, but the loop goes on waiting, since the other
        // threads still use `bands`.
        all_done &= bands[i].done;
    }
    return all_done;
}
