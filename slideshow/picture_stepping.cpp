// Stepping through the shuffled order with the three-picture cache.
#include "slideshow/slideshow_saver.h"

#include <utility>

#include "imaging/tiled_image.h"

// The new current picture goes on screen before anything is decoded: a key
// shows the picture its slot already holds, and the one decode of the step
// comes after. Decoding draws no random number, so the places are those the
// same seed always gave.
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
        current_path = shown_list->PathAt(current_index);
        TakeCurrentPicture();
    }
    ShowCurrentPicture();
    if (n > 0)
        PrefetchPictures();
    else
        empty_show_drawn = 1;
}

// A step forward finds the new current picture in the next slot, a step back
// in the previous one; then the slots turn like a ring and the one that came
// free holds a stale picture, loaded after the show. Anything else (the first
// step, or a show of one or two pictures, whose neighbours are not distinct)
// decodes the current picture now and its two neighbours after the show.
void SlideshowSaver::TakeCurrentPicture()
{
    const int n = PictureCount();
    if (current_index == next_cached_index && n >= 3) {
        std::swap(previous_picture, current_picture);
        std::swap(current_picture, next_picture);
        previous_cached_index = current_cached_index;
        current_cached_index = next_cached_index;
        next_cached_index = kNoIndex;
    } else if (current_index == previous_cached_index && n >= 3) {
        std::swap(next_picture, current_picture);
        std::swap(current_picture, previous_picture);
        next_cached_index = current_cached_index;
        current_cached_index = previous_cached_index;
        previous_cached_index = kNoIndex;
    } else {
        LoadPictureInto(current_path, current_picture.get());
        current_cached_index = current_index;
        next_cached_index = kNoIndex;
        previous_cached_index = kNoIndex;
    }
}

// A cached index is recorded whether or not its load worked: a slot that
// could not be loaded keeps its earlier picture, which then shows again.
int SlideshowSaver::PrefetchPictures()
{
    if (prefetch_busy + 1 > 1)
        return 0;
    prefetch_busy = 1;
    if (next_cached_index != next_index) {
        LoadPictureInto(shown_list->PathAt(next_index), next_picture.get());
        next_cached_index = next_index;
    }
    if (previous_cached_index != previous_index) {
        LoadPictureInto(shown_list->PathAt(previous_index), previous_picture.get());
        previous_cached_index = previous_index;
    }
    if (prefetch_busy > 0)
        --prefetch_busy;
    return 0;
}
