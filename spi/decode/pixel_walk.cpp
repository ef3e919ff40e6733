#include "spi/decode/pixel_walk.h"

// With w x h the stored size, the stored pixel that lands on the shown pixel
// (x, y) for each EXIF orientation:
//   1 (x, y)                 as stored
//   2 (w-1-x, y)             mirrored left to right
//   3 (w-1-x, h-1-y)         turned half round
//   4 (x, h-1-y)             mirrored top to bottom
//   5 (y, x)                 mirrored along the main diagonal
//   6 (y, h-1-x)             stored a quarter turn anticlockwise
//   7 (w-1-y, h-1-x)         mirrored along the other diagonal
//   8 (w-1-y, x)             stored a quarter turn clockwise
PixelWalk OrientationWalk(int orientation, int width, int height)
{
    const std::ptrdiff_t w = width;
    const std::ptrdiff_t last_row = (static_cast<std::ptrdiff_t>(height) - 1) * w;
    switch (orientation) {
    case 2:
        return {width, height, w - 1, -1, w};
    case 3:
        return {width, height, last_row + w - 1, -1, -w};
    case 4:
        return {width, height, last_row, 1, -w};
    case 5:
        return {height, width, 0, w, 1};
    case 6:
        return {height, width, last_row, -w, 1};
    case 7:
        return {height, width, last_row + w - 1, -w, -1};
    case 8:
        return {height, width, w - 1, w, -1};
    default:
        return {width, height, 0, 1, w};
    }
}
