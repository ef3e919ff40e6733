// Stepping through the order with the three-picture cache.
#include "slideshow/slideshow_saver.h"

#include <utility>

#include "imaging/tiled_image.h"
#include "slideshow/show_order.h"

namespace {

// How long one step goes on passing over pictures that do not decode before
// it leaves the rest to the next tick: well below a step's pause, so a run
// of broken files costs no visible step.
constexpr DWORD kPassOverBudgetMs = 250;

// `position` brought into 0 .. n - 1.
int Wrapped(int position, int n)
{
    return ((position % n) + n) % n;
}

}  // namespace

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
    // Due again at the next tick, which a new picture of the sample wakes.
    if (NothingNewToShow()) {
        ticks_left = 0;
        waiting_for_pictures = 1;
        return;
    }
    waiting_for_pictures = 0;

    const int n = PictureCount();
    int p = order_position + step_direction;
    if (p < 0)
        p += n;
    // Not wrapped at the top: every use is modulo n.
    order_position = p;
    if (n > 0 && !TakeCurrentPicture()) {
        // Nothing decoded within the budget: the next tick goes on with the
        // candidates not yet tried, and the screen stays as it is.
        if (PictureCount() > 0) {
            ticks_left = 0;
            return;
        }
        // Every picture found so far failed, but the sampler still looks:
        // the next one it finds goes on screen at once, not a pause later.
        if (showing_sample) {
            ticks_left = 0;
            waiting_for_pictures = 1;
            return;
        }
        // Every picture failed: the slot's picture, if any, is no picture
        // of this show.
        current_picture->Free();
        current_picture->Reset();
    }
    ShowCurrentPicture();
    if (PictureCount() > 0) {
        states[current_index] = PictureShown;
        PrefetchPictures();
    } else {
        empty_show_drawn = 1;
    }
}

// The show on the sample waits while all it knows is one picture, already
// shown, or nothing: the sampler or the scan brings more.
int SlideshowSaver::NothingNewToShow() const
{
    if (!showing_sample)
        return 0;
    const int n = PictureCount();
    return n == 0 || (n == 1 && states[order[0]] == PictureShown);
}

void SlideshowSaver::SetIndices()
{
    const int n = PictureCount();
    const int p = Wrapped(order_position, n);
    current_index = order[(p + 1) % n];
    next_index = order[(p + 2) % n];
    previous_index = order[p];
}

int SlideshowSaver::Ending() const
{
    return terminated || plugins.Abandoned();
}

const char* SlideshowSaver::PathOf(int index) const
{
    return showing_sample ? sample.PathAt(index) : pictures.PathAt(index);
}

void SlideshowSaver::PassOver(int at)
{
    const int n = PictureCount();
    const int current = (Wrapped(order_position, n) + 1) % n;
    states[order[at]] = PictureFailed;
    order_count = RemoveEntry(order.get(), n, at);
    const int left = order_count;
    if (left == 0) {
        order_position = 0;
        return;
    }
    int kept = PositionAfterRemoval(current, at);
    if (at == current)
        kept = step_direction < 0 ? Wrapped(at - 1, left) : at % left;
    order_position = Wrapped(kept - 1, left);
}

// A step forward finds the new current picture in the next slot, a step back
// in the previous one; then the slots turn like a ring and the one that came
// free holds a stale picture, loaded after the show. Anything else (the first
// step, or a show of one or two pictures, whose neighbours are not distinct)
// decodes the current picture now and its two neighbours after the show.
int SlideshowSaver::TakeCurrentPicture()
{
    const DWORD start = GetTickCount();
    for (;;) {
        const int n = PictureCount();
        if (n == 0)
            return 0;
        SetIndices();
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
        } else if (LoadPictureInto(PathOf(current_index), current_picture.get())) {
            current_cached_index = current_index;
            next_cached_index = kNoIndex;
            previous_cached_index = kNoIndex;
        } else if (Ending()) {
            return 0;
        } else {
            PassOver((Wrapped(order_position, n) + 1) % n);
            if (GetTickCount() - start < kPassOverBudgetMs)
                continue;
            // Back by one, so the next step lands on the candidate that
            // comes next.
            if (PictureCount() > 0)
                order_position = Wrapped(order_position - step_direction, PictureCount());
            return 0;
        }
        current_path = PathOf(current_index);
        return 1;
    }
}

// A slot records its index only once its picture is in: a neighbour that
// does not decode is passed over for the one behind it, within the budget.
int SlideshowSaver::PrefetchPictures()
{
    if (prefetch_busy + 1 > 1 || Ending())
        return 0;
    prefetch_busy = 1;
    const DWORD start = GetTickCount();
    LoadNeighbour(1, &next_cached_index, next_picture.get(), start);
    LoadNeighbour(-1, &previous_cached_index, previous_picture.get(), start);
    if (prefetch_busy > 0)
        --prefetch_busy;
    return 0;
}

void SlideshowSaver::LoadNeighbour(int offset, int* cached_index, TiledImage* slot, DWORD start)
{
    for (;;) {
        const int n = PictureCount();
        if (n == 0)
            return;
        SetIndices();
        const int wanted = offset > 0 ? next_index : previous_index;
        if (*cached_index == wanted)
            return;
        if (LoadPictureInto(PathOf(wanted), slot)) {
            *cached_index = wanted;
            return;
        }
        *cached_index = kNoIndex;
        if (Ending())
            return;
        const int current = (Wrapped(order_position, n) + 1) % n;
        const int at = Wrapped(current + offset, n);
        // With one picture the neighbour is the current picture itself,
        // which is on screen: it stays.
        if (at == current)
            return;
        PassOver(at);
        if (GetTickCount() - start >= kPassOverBudgetMs)
            return;
    }
}

int SlideshowSaver::TakeArrivals()
{
    const int known = sample.Count();
    const int fresh = known - sample_taken;
    if (!showing_sample || order == nullptr || fresh <= 0)
        return 0;
    if (current_path == nullptr || order_count == 0) {
        for (int i = 0; i < fresh; ++i)
            order[order_count + i] = sample_taken + i;
        order_count += fresh;
    } else {
        const int current = (Wrapped(order_position, order_count) + 1) % order_count;
        order_count = InsertArrivals(order.get(), order_count, current, states.get(), sample_taken, fresh);
        order_position = order_count - 1;
    }
    sample_taken = known;
    if (current_path != nullptr && order_count > 0)
        PrefetchPictures();
    return 1;
}
