#ifndef MOSSFERN_SLIDESHOW_PLACEMENT_H
#define MOSSFERN_SLIDESHOW_PLACEMENT_H

// Where a picture lands on the canvas along one axis. Pictures are never
// scaled: one smaller than the screen goes to a random place that keeps it
// wholly on screen, 0 <= position <= screen - picture; one at least as large
// is centred (screen / 2 - picture / 2, both halves truncated) and so cropped
// evenly on both sides. A picture exactly the screen's size lands at 0.
int PlaceOnAxis(int screen_size, int picture_size);

#endif
