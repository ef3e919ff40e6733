// Putting the current picture on screen: canvas, screen surface, window.
#include "slideshow/slideshow_saver.h"

#include "imaging/dib_surface.h"
#include "imaging/image32.h"
#include "imaging/tiled_image.h"
#include "slideshow/placement.h"

void SlideshowSaver::ShowCurrentPicture()
{
    if (!DisplayReady())
        return;
    screen_surface->Clear(0, 0, 0, screen_surface->width, screen_surface->height);
    // Drawn unscaled over whatever earlier pictures left: the canvas is never
    // cleared, and an empty slot draws nothing.
    const int width = current_picture->width;
    const int height = current_picture->height;
    const int x = PlaceOnAxis(screen_width, width);
    const int y = PlaceOnAxis(screen_height, height);
    current_picture->DrawTo(*canvas, x, y, width, height, 0, 0);
    screen_surface->CopyFromImage32(canvas->width, canvas->height, canvas->pixels);

    const HDC dc = GetDC(window);
    BlitSurface(dc);
    ReleaseDC(window, dc);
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
        BitBlt(dc, 0, 0, screen_width, screen_height, screen_surface->memory_dc, 0, 0, SRCCOPY);
    } else {
        StretchBlt(dc, 0, 0, window_width, window_height, screen_surface->memory_dc, 0, 0, screen_width,
                   screen_height, SRCCOPY);
    }
}
