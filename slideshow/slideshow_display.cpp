// Putting the current picture on screen: canvas, screen surface, window.
#include "slideshow/slideshow_saver.h"

#include "common/window_dc.h"
#include "imaging/dib_surface.h"
#include "imaging/image32.h"
#include "imaging/tiled_image.h"
#include "slideshow/placement.h"

void SlideshowSaver::ShowCurrentPicture()
{
    if (!DisplayReady())
        return;
    screen_surface->Clear(0, 0, 0, screen_surface->width, screen_surface->height);
    // Drawn unscaled over whatever earlier pictures left, on one monitor and
    // cut to it: the canvas is never cleared, and an empty slot draws nothing.
    // The whole picture is placed; its tiles hold the part of it that shows.
    const Placement placement =
        PlacePicture(monitor_layout, current_picture->picture_width, current_picture->picture_height);
    current_picture->DrawWithin(*canvas, placement.x + current_picture->part_x,
                                placement.y + current_picture->part_y, placement.monitor);
    screen_surface->CopyFromImage32(canvas->width, canvas->height, canvas->pixels);

    const WindowDc dc(window);
    BlitSurface(dc.Get());
    // Wine was seen to hand a window's drawing to the X server only when the
    // thread next looks at its queue: without this the picture waited for
    // the decode that follows (47 ms instead of 10 from key to screen with a
    // 4-megapixel photo). Nothing is taken from the queue.
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD);
}

void SlideshowSaver::Paint(HDC dc, PAINTSTRUCT*)
{
    if (!DisplayReady())
        return;
    BlitSurface(dc);
}

// The whole surface, one to one in full screen, shrunk with halftoning into a
// smaller window (the preview pane or the test window).
void SlideshowSaver::BlitSurface(HDC dc) const
{
    SetStretchBltMode(dc, HALFTONE);
    if (screen_width == window_width && screen_height == window_height) {
        BitBlt(dc, 0, 0, screen_width, screen_height, screen_surface->memory_dc.Get(), 0, 0, SRCCOPY);
    } else {
        StretchBlt(dc, 0, 0, window_width, window_height, screen_surface->memory_dc.Get(), 0, 0, screen_width,
                   screen_height, SRCCOPY);
    }
}
