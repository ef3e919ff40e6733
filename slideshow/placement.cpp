#include "slideshow/placement.h"

#include "common/random_in_range.h"

int PlaceOnAxis(int screen_size, int picture_size)
{
    if (screen_size > picture_size)
        return RandomInRange(0, screen_size - picture_size);
    return screen_size / 2 - picture_size / 2;
}
