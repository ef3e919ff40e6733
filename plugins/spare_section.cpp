/*
 * Keeps one duplicated section handle between pictures: Take empties the store either way, and
 * Keep replaces what it held.
 */
#include "plugins/spare_section.h"

#include "plugins/picture_section_layout.h"

#include <utility>

KernelHandle SpareSection::Take(bool released, std::uint64_t* pixels)
{
    *pixels = released ? kept_pixels_ : 0;
    kept_pixels_ = 0;
    KernelHandle spare = std::move(kept_);
    if (!released)
        spare.Reset();
    return spare;
}

void SpareSection::Keep(HANDLE section, std::uint64_t pixels)
{
    kept_.Reset();
    kept_pixels_ = 0;
    HANDLE held = nullptr;
    // The duplicate keeps the section alive after the caller closes its own handle.
    if (pixels > kMaxSparePixels ||
        !DuplicateHandle(GetCurrentProcess(), section, GetCurrentProcess(), &held, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return;
    kept_.Reset(held);
    kept_pixels_ = pixels;
}
