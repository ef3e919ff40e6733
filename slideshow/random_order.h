#ifndef MOSSFERN_SLIDESHOW_RANDOM_ORDER_H
#define MOSSFERN_SLIDESHOW_RANDOM_ORDER_H

// The show's order is shuffled by sorting with a comparison that ignores its
// operands and answers at random. Such a comparison contradicts itself, and
// a library sort that relies on a consistent ordering may then run past the
// array or never end; the merge sort here decides every bound by counting
// alone, so it ends and stays inside the array whatever the comparison says.

// The comparison of the shuffle: ignores both operands and answers -1 or 1
// with equal odds, never 0.
int CompareRandomly(const int* a, const int* b);

using OrderComparison = int (*)(const int* a, const int* b);

// Sorts `items` (n of them) with `compare` (< 0 means a goes first), stable,
// in O(n log n) comparisons whatever they answer. The items stay a
// rearrangement of themselves. Returns 1, or 0 when its scratch block of n
// ints could not be had, in which case the items are left as they were.
int MergeSort(int* items, int n, OrderComparison compare);

#endif
