/*
 * Turns random draws into a canvas position, offset by the chosen monitor's corner.
 */
#include "slideshow/placement.h"

#include "common/random_in_range.h"

int PlaceOnAxis(int screen_size, int picture_size)
{
    if (screen_size > picture_size)
        return RandomInRange(0, screen_size - picture_size);
    // A picture of 800 on a screen of 600 gives 300 - 400 = -100.
    return screen_size / 2 - picture_size / 2;
}

Placement PlacePicture(const MonitorLayout& layout, int picture_width, int picture_height)
{
    const int chosen = layout.count > 1 ? RandomInRange(0, layout.count - 1) : 0;
    const CanvasArea& monitor = layout.monitors[chosen];
    // Separate statements keep x drawn before y, so a seed repeats its places.
    const int x = monitor.x + PlaceOnAxis(monitor.width, picture_width);
    const int y = monitor.y + PlaceOnAxis(monitor.height, picture_height);
    return Placement{x, y, monitor};
}
