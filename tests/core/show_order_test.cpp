#include "slideshow/show_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// States of list indices 0 .. 9: those named are shown, or failed.
std::vector<unsigned char> States(const std::vector<int>& shown, const std::vector<int>& failed = {})
{
    std::vector<unsigned char> states(10, PictureNotShown);
    for (const int i : shown)
        states[i] = PictureShown;
    for (const int i : failed)
        states[i] = PictureFailed;
    return states;
}

// The ring with room for `extra` more entries.
std::vector<int> Ring(std::vector<int> entries, int extra)
{
    entries.resize(entries.size() + extra, -1);
    return entries;
}

struct ArrivalCase {
    const char* name;
    std::vector<int> ring;
    int current;
    std::vector<int> shown;
    int first_new;
    int count;
    std::vector<int> expected;
};

// New pictures come after the picture on screen and those not yet shown
// behind it, ahead of every picture shown before; the ring is turned to
// start at the picture on screen.
TEST(ShowOrder, ArrivalsComeBehindThePicturesNotYetShownAndBeforeTheShownOnes)
{
    const ArrivalCase cases[] = {
        {"nothing known yet", {}, 0, {}, 0, 3, {0, 1, 2}},
        {"two not yet shown behind the current one", {5, 3, 7, 1}, 1, {5, 3}, 8, 2, {3, 7, 1, 8, 9, 5}},
        {"all shown: right after the current one", {0, 1, 2}, 2, {0, 1, 2}, 3, 1, {2, 3, 0, 1}},
        {"one picture, shown", {0}, 0, {0}, 1, 2, {0, 1, 2}},
        {"before the first step nothing is shown", {0, 1, 2}, 0, {}, 3, 1, {0, 1, 2, 3}},
        {"shown ones after the run stay behind it", {4, 0, 1, 2, 3}, 3, {0, 1, 2, 4}, 5, 1, {2, 3, 5, 4, 0, 1}},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> ring = Ring(c.ring, c.count);
        const std::vector<unsigned char> states = States(c.shown);
        const int n = InsertArrivals(ring.data(), static_cast<int>(c.ring.size()), c.current, states.data(),
                                     c.first_new, c.count);
        ASSERT_EQ(n, static_cast<int>(c.expected.size()));
        EXPECT_EQ(ring, c.expected);
    }
}

// Stepping forward from the picture on screen after arrivals meets every
// picture not yet shown before a shown one comes again.
TEST(ShowOrder, AShowFedAsItGoesRepeatsNothingWhileAPictureIsUnseen)
{
    std::vector<int> ring(10, -1);
    std::vector<unsigned char> states(10, PictureNotShown);
    int n = InsertArrivals(ring.data(), 0, 0, states.data(), 0, 1);
    int current = 0;
    int known = 1;
    std::vector<int> shown_order;
    for (int step = 0; step < 14; ++step) {
        if (step % 2 == 0 && known < 10) {
            n = InsertArrivals(ring.data(), n, current, states.data(), known, 1);
            current = 0;
            ++known;
        }
        if (step > 0)
            current = (current + 1) % n;
        const int picture = ring[current];
        int unseen = 0;
        for (int i = 0; i < known; ++i)
            unseen += states[i] == PictureNotShown && i != picture ? 1 : 0;
        if (states[picture] == PictureShown) {
            EXPECT_EQ(unseen, 0) << "step " << step << " repeats " << picture;
        }
        states[picture] = PictureShown;
        shown_order.push_back(picture);
    }
    EXPECT_EQ(shown_order.size(), 14u);
}

// A failed picture leaves the ring; the places behind it move up, those
// before it stay.
TEST(ShowOrder, RemovingAnEntryKeepsTheOthersInOrder)
{
    std::vector<int> ring = {4, 8, 1, 6};
    EXPECT_EQ(RemoveEntry(ring.data(), 4, 1), 3);
    ring.resize(3);
    EXPECT_EQ(ring, (std::vector<int>{4, 1, 6}));
    EXPECT_EQ(RemoveEntry(ring.data(), 3, 2), 2);
    ring.resize(2);
    EXPECT_EQ(ring, (std::vector<int>{4, 1}));
    EXPECT_EQ(PositionAfterRemoval(3, 1), 2);
    EXPECT_EQ(PositionAfterRemoval(0, 1), 0);
    EXPECT_EQ(PositionAfterRemoval(2, 2 + 1), 2);
}

struct LibraryCase {
    const char* name;
    std::vector<int> order;
    std::vector<int> shown;
    std::vector<int> failed;
    std::vector<int> held;
    std::vector<int> expected;
};

// The whole library's order: the held pictures first, then those not yet
// shown, then the shown ones, each group as shuffled; failed ones are gone.
TEST(ShowOrder, TheWholeLibraryPutsTheUnseenFirstAndLeavesTheFailedOut)
{
    const LibraryCase cases[] = {
        {"held, unseen, shown", {6, 2, 9, 0, 4, 7, 1}, {2, 4, 7}, {}, {7, 4, 0}, {7, 4, 0, 6, 9, 1, 2}},
        {"failed left out", {6, 2, 9, 0, 4, 7, 1}, {2}, {9, 1}, {2, 6, -1}, {2, 6, 0, 4, 7}},
        {"a held picture named twice or missing", {3, 1, 2, 0}, {1}, {}, {-1, 1, 1}, {1, 3, 2, 0}},
        {"nothing seen", {3, 1, 2, 0}, {}, {}, {-1, -1, -1}, {3, 1, 2, 0}},
        {"every picture failed", {1, 0}, {}, {0, 1}, {-1, -1, -1}, {}},
    };
    for (const LibraryCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> order = c.order;
        const std::vector<unsigned char> states = States(c.shown, c.failed);
        const int n = ArrangeLibrary(order.data(), static_cast<int>(order.size()), states.data(), c.held.data(),
                                     static_cast<int>(c.held.size()));
        order.resize(n);
        EXPECT_EQ(order, c.expected);
    }
}

}  // namespace
