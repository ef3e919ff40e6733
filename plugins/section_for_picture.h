#ifndef MOSSFERN_PLUGINS_SECTION_FOR_PICTURE_H
#define MOSSFERN_PLUGINS_SECTION_FOR_PICTURE_H

// The section a picture of `pixels` pixel bytes goes into, laid out as
// picture_section_layout.h says: `spare`, given up by its holder with room
// for `spare_pixels` of them, when SpareFits says it takes the picture, else
// a fresh one of the picture's own size (`spare` is then closed). None when
// no section can be had. Both the host's copy and our plug-ins' own decode
// choose so, and the host works out the room from the same rule.

#include "common/win32_handles.h"
#include "plugins/picture_section_layout.h"

#include <windows.h>

#include <cstdint>
#include <utility>

inline KernelHandle SectionForPicture(KernelHandle spare, std::uint64_t spare_pixels, std::uint64_t pixels)
{
    if (spare && SpareFits(spare_pixels, pixels))
        return spare;
    const std::uint64_t size = kPictureInfoArea + pixels;
    return KernelHandle(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                           static_cast<DWORD>(size >> 32), static_cast<DWORD>(size), nullptr));
}

#endif
