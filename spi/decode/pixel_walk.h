#ifndef MOSSFERN_SPI_DECODE_PIXEL_WALK_H
#define MOSSFERN_SPI_DECODE_PIXEL_WALK_H

#include <cstddef>

// How to read a stored picture so that it comes out turned upright: the shown
// picture's pixel (x, y), counted from its top left, is the stored pixel
// number origin + x * step_x + y * step_y (stored pixels numbered row by
// row from the top left). One walk covers all eight EXIF orientations, so the
// turn costs nothing beyond the copy that has to be made anyway.
struct PixelWalk {
    int width;  // of the shown picture
    int height;
    std::ptrdiff_t origin;
    std::ptrdiff_t step_x;
    std::ptrdiff_t step_y;
};

// The walk for EXIF `orientation` (1 to 8; anything else counts as 1) over a
// stored picture of `width` x `height` pixels. Orientations 5 to 8 swap the
// shown width and height.
PixelWalk OrientationWalk(int orientation, int width, int height);

#endif
