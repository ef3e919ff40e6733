#ifndef MOSSFERN_IMAGING_CANVAS_AREA_H
#define MOSSFERN_IMAGING_CANVAS_AREA_H

#include <cstdint>

// A rectangle of pixels on an Image32: columns x .. x + width - 1 and rows
// y .. y + height - 1, rows counted from the bottom as in every Image32.
struct CanvasArea {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

#endif
