// Stepping through the shuffled order with the three-picture cache.
#include "slideshow/slideshow_saver.h"

#include "imaging/tiled_image.h"

void SlideshowSaver::StepPicture()
{
    if (ticks_left > 0) {
        --ticks_left;
        return;
    }
    ticks_left = ticks_per_picture;

    const int n = PictureCount();
    int p = order_position + step_direction;
    if (p < 0)
        p += n;
    // Not wrapped at the top: every use is modulo n.
    order_position = p;
    if (n > 0) {
        current_index = order[(p + 1) % n];
        next_index = order[(p + 2) % n];
        previous_index = order[p % n];
        PrefetchPictures();
    }
    ShowCurrentPicture();
}

// A step forward finds the new current picture in the next slot, a step back
// in the previous one; then the slots turn like a ring and only the one that
// came free is loaded. Anything else (the first step, or a show of one or
// two pictures, whose neighbours are not distinct) reloads all three. A
// cached index is recorded whether or not its load worked: a slot that could
// not be loaded keeps its earlier picture, which then shows again.
int SlideshowSaver::PrefetchPictures()
{
    if (prefetch_busy + 1 > 1)
        return 0;
    prefetch_busy = 1;
    const int n = PictureCount();
    if (current_index == next_cached_index && n >= 3) {
        TiledImage* const free_slot = previous_picture;
        previous_picture = current_picture;
        previous_cached_index = previous_index;
        current_picture = next_picture;
        current_cached_index = current_index;
        next_picture = free_slot;
        LoadPictureInto(pictures.PathAt(next_index), next_picture);
        next_cached_index = next_index;
    } else if (current_index == previous_cached_index && n >= 3) {
        TiledImage* const free_slot = next_picture;
        next_picture = current_picture;
        next_cached_index = next_index;
        current_picture = previous_picture;
        current_cached_index = current_index;
        previous_picture = free_slot;
        LoadPictureInto(pictures.PathAt(previous_index), previous_picture);
        previous_cached_index = previous_index;
    } else {
        LoadPictureInto(pictures.PathAt(current_index), current_picture);
        current_cached_index = current_index;
        LoadPictureInto(pictures.PathAt(next_index), next_picture);
        next_cached_index = next_index;
        LoadPictureInto(pictures.PathAt(previous_index), previous_picture);
        previous_cached_index = previous_index;
    }
    if (prefetch_busy > 0)
        --prefetch_busy;
    return 0;
}
