#include "slideshow/picture_fit.h"

#include <algorithm>
#include <cstdint>

namespace {

// a x b / c rounded to the nearest integer, for non-negative a, b and a
// positive c; 64 bits hold every product of two picture sides.
std::int64_t ScaleRounded(std::int64_t a, std::int64_t b, std::int64_t c)
{
    return (a * b * 2 + c) / (c * 2);
}

}  // namespace

CanvasArea SmallestMonitor(const MonitorLayout& layout)
{
    CanvasArea smallest = {0, 0, layout.width, layout.height};
    for (int i = 0; i < layout.count; ++i) {
        const CanvasArea& monitor = layout.monitors[i];
        if (i == 0 || std::int64_t{monitor.width} * monitor.height < std::int64_t{smallest.width} * smallest.height) {
            smallest = monitor;
        }
    }
    return smallest;
}

PictureFit FitPicture(const MonitorLayout& layout, int percent, int width, int height)
{
    const PictureFit unchanged = {0, width, height};
    if (percent < 1 || percent > 100 || width <= 0 || height <= 0) {
        return unchanged;
    }
    const CanvasArea monitor = SmallestMonitor(layout);
    const std::int64_t limit_width = std::max<std::int64_t>(1, std::int64_t{monitor.width} * percent / 100);
    const std::int64_t limit_height = std::max<std::int64_t>(1, std::int64_t{monitor.height} * percent / 100);
    if (width <= limit_width && height <= limit_height) {
        return unchanged;
    }
    // The side that meets its limit first takes it; the other follows the
    // aspect, within its own limit.
    std::int64_t fit_width;
    std::int64_t fit_height;
    if (std::int64_t{width} * limit_height >= std::int64_t{height} * limit_width) {
        fit_width = limit_width;
        fit_height = std::clamp<std::int64_t>(ScaleRounded(height, limit_width, width), 1, limit_height);
    } else {
        fit_height = limit_height;
        fit_width = std::clamp<std::int64_t>(ScaleRounded(width, limit_height, height), 1, limit_width);
    }
    return PictureFit{1, static_cast<int>(fit_width), static_cast<int>(fit_height)};
}
