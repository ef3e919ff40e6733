/*
 * Carries the collage from one canvas to another by pairing each old monitor with each new one and
 * copying the rectangle that both show. The pairing works in screen coordinates, the one system
 * the two canvases share, since each counts its pixels from its own corner. OnScreen turns canvas
 * areas into that system, and the row loop turns each overlap back into a position in either
 * canvas.
 */
#include "slideshow/keep_collage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

// A monitor's area on a canvas of `layout`, in screen coordinates, cut to
// the canvas's pixels.
ScreenRect OnScreen(const MonitorLayout& layout, const CanvasArea& area, const Image32& image)
{
    // An area outside the image comes out with its sides crossed; the caller's overlap test then
    // drops it, so the copy stays within both images.
    const int left = std::max(area.x, 0);
    const int right = std::min(area.x + area.width, image.width);
    const int bottom_row = std::max(area.y, 0);
    const int top_row = std::min(area.y + area.height, image.height);
    // Canvas rows count from the bottom of the virtual screen.
    return ScreenRect{layout.left + left, layout.top + layout.height - top_row, layout.left + right,
                      layout.top + layout.height - bottom_row};
}

}  // namespace

void KeepCollage(const Image32& old_canvas, const MonitorLayout& old_layout, Image32& canvas,
                 const MonitorLayout& layout)
{
    canvas.FillRect(kBlack, 0, 0, canvas.width, canvas.height);
    if (old_canvas.pixels == nullptr || canvas.pixels == nullptr)
        return;
    for (int i = 0; i < old_layout.count; ++i) {
        const ScreenRect was = OnScreen(old_layout, old_layout.monitors[i], old_canvas);
        for (int j = 0; j < layout.count; ++j) {
            const ScreenRect is = OnScreen(layout, layout.monitors[j], canvas);
            const int left = std::max(was.left, is.left);
            const int right = std::min(was.right, is.right);
            const int top = std::max(was.top, is.top);
            const int bottom = std::min(was.bottom, is.bottom);
            if (right <= left || bottom <= top)
                continue;
            const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
            for (int y = top; y < bottom; ++y) {
                // Row 0 is the bottom one, so the same y can have two row numbers: with top 0, y =
                // 0 is row 1079 at height 1080 but row 2159 at height 2160.
                const int from_row = old_layout.top + old_layout.height - 1 - y;
                const int to_row = layout.top + layout.height - 1 - y;
                const std::uint32_t* from = old_canvas.pixels + static_cast<std::ptrdiff_t>(from_row) * old_canvas.width +
                                            (left - old_layout.left);
                std::uint32_t* to =
                    canvas.pixels + static_cast<std::ptrdiff_t>(to_row) * canvas.width + (left - layout.left);
                std::memcpy(to, from, bytes);
            }
        }
    }
}
