#include "slideshow/random_order.h"

#include <new>

#include "common/random_in_range.h"

int CompareRandomly(const int*, const int*)
{
    return RandomInRange(0, 1) == 0 ? -1 : 1;
}

namespace {

// Merges the sorted runs [low, middle) and [middle, high) of `from` into the
// same positions of `to`. The loop is bounded by the run ends alone.
void MergeRuns(const int* from, int* to, int low, int middle, int high, OrderComparison compare)
{
    int left = low;
    int right = middle;
    for (int out = low; out < high; ++out) {
        const bool take_left = right >= high || (left < middle && compare(&from[left], &from[right]) <= 0);
        to[out] = take_left ? from[left++] : from[right++];
    }
}

}  // namespace

int MergeSort(int* items, int n, OrderComparison compare)
{
    if (n < 2)
        return 1;
    int* const scratch = new (std::nothrow) int[n];
    if (scratch == nullptr)
        return 0;
    // Bottom-up: runs of width 1, 2, 4, ... merged back and forth between
    // the two blocks.
    int* from = items;
    int* to = scratch;
    for (int width = 1; width < n; width = (width > n / 2) ? n : width * 2) {
        for (int low = 0; low < n; low += 2 * width) {
            const int middle = low + width < n ? low + width : n;
            const int high = middle + width < n ? middle + width : n;
            MergeRuns(from, to, low, middle, high, compare);
        }
        int* const swap = from;
        from = to;
        to = swap;
    }
    if (from != items) {
        for (int i = 0; i < n; ++i)
            items[i] = from[i];
    }
    delete[] scratch;
    return 1;
}
