/*
 * Rearranges the caller's array of list indices in place and returns the new count or position,
 * which the caller must store, as nothing is kept here between calls.
 */
#include "slideshow/show_order.h"

#include <algorithm>

int InsertArrivals(int* order, int n, int current, const unsigned char* states, int first_new, int count)
{
    if (n > 0)
        std::rotate(order, order + current, order + n);
    // Starting at 1 keeps the current picture first, whatever its state: 5 6 7 with only 6 unseen
    // takes in 8 as 5 6 8 7.
    int unseen_end = n > 0 ? 1 : 0;
    while (unseen_end < n && states[order[unseen_end]] == PictureNotShown)
        ++unseen_end;
    // The ranges overlap, so a forward copy could overwrite entries not yet moved.
    std::copy_backward(order + unseen_end, order + n, order + n + count);
    for (int i = 0; i < count; ++i)
        order[unseen_end + i] = first_new + i;
    return n + count;
}

int RemoveEntry(int* order, int n, int at)
{
    std::copy(order + at + 1, order + n, order + at);
    return n - 1;
}

int PositionAfterRemoval(int position, int removed)
{
    return removed < position ? position - 1 : position;
}

int ArrangeLibrary(int* order, int n, const unsigned char* states, const int* held, int held_count)
{
    // A held picture moves to the front with the others keeping their order;
    // one named twice is found once.
    int kept = 0;
    for (int k = 0; k < held_count; ++k) {
        int* const found = held[k] >= 0 ? std::find(order + kept, order + n, held[k]) : order + n;
        if (found != order + n)
            std::rotate(order + kept++, found, found + 1);
    }
    std::stable_partition(order + kept, order + n, [states](int index) { return states[index] == PictureNotShown; });
    const int groups_start = kept;
    // The write place never passes i, so no entry is overwritten before it is read.
    for (int i = groups_start; i < n; ++i) {
        if (states[order[i]] != PictureFailed)
            order[kept++] = order[i];
    }
    return kept;
}
