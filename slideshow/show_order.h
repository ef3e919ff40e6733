#ifndef MOSSFERN_SLIDESHOW_SHOW_ORDER_H
#define MOSSFERN_SLIDESHOW_SHOW_ORDER_H

// The order a show steps through, as a ring of list indices: the picture on
// screen, then the pictures not yet shown in the order they are to come,
// then the pictures shown before, which come again only once every known
// picture has been shown. Pictures that did not decode leave the ring and
// never come back.

// What the show knows of one picture of its list.
enum PictureState : unsigned char {
    PictureNotShown = 0,
    PictureShown = 1,
    PictureFailed = 2,
};

// Makes room in the ring `order` (n entries, capacity n + count) for the
// list indices first_new .. first_new + count - 1, which have just become
// known, and puts them after the picture at `current` and the run of
// pictures not yet shown that follows it (`states` is indexed by list
// index). The ring is turned so that the picture at `current` stands at 0;
// its neighbours stay its neighbours but where the new pictures come in.
// Returns the new count.
int InsertArrivals(int* order, int n, int current, const unsigned char* states, int first_new, int count);

// Takes the entry at `at` out of the ring; the later ones move up by one.
// Returns the new count.
int RemoveEntry(int* order, int n, int at);

// Where the entry at `position` stands once the entry at `removed` (another
// one) has left the ring.
int PositionAfterRemoval(int position, int removed);

// The order of a whole library that takes over a show begun on part of it:
// the `held` list indices first, in the order given (-1 for none, skipped),
// then every picture not yet shown, then those shown before, each group in
// the order `order` had; failed pictures are dropped. `order` holds n list
// indices, `states` is indexed by list index. Returns the new count.
int ArrangeLibrary(int* order, int n, const unsigned char* states, const int* held, int held_count);

#endif
