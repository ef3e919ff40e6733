// Stepping through the shuffled order with the three-picture cache.
#include "slideshow/slideshow_saver.h"

#include <utility>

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
        TurnSlots(next_picture, previous_picture, next_index);
    } else if (current_index == previous_cached_index && n >= 3) {
        TurnSlots(previous_picture, next_picture, previous_index);
    } else {
        LoadPictureInto(pictures.PathAt(current_index), current_picture.get());
        LoadPictureInto(pictures.PathAt(next_index), next_picture.get());
        LoadPictureInto(pictures.PathAt(previous_index), previous_picture.get());
    }
    current_cached_index = current_index;
    next_cached_index = next_index;
    previous_cached_index = previous_index;
    if (prefetch_busy > 0)
        --prefetch_busy;
    return 0;
}

// `ahead` holds the new current picture; the old current one moves to
// `behind`, whose old slot comes free and takes the picture at `fresh_index`.
void SlideshowSaver::TurnSlots(std::unique_ptr<TiledImage>& ahead, std::unique_ptr<TiledImage>& behind, int fresh_index)
{
    std::swap(behind, current_picture);
    std::swap(current_picture, ahead);
    LoadPictureInto(pictures.PathAt(fresh_index), ahead.get());
}
