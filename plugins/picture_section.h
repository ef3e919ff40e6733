#ifndef MOSSFERN_PLUGINS_PICTURE_SECTION_H
#define MOSSFERN_PLUGINS_PICTURE_SECTION_H

// The decoding host's copy of a plug-in's picture into shared memory, the
// form in which the saver receives it (see decoded_picture.h).

#include "common/local_block.h"
#include "common/win32_handles.h"

#include <cstdint>

// A pagefile-backed section of kPictureInfoArea + the pixel block's size,
// the info block (at most kPictureInfoArea bytes of it) at 0 and the pixel
// block at kPictureInfoArea; none when it cannot be made. The blocks' sizes
// are their LocalSize.
// `spare`, given up, with room for `spare_pixels` pixel bytes, takes the
// picture when SpareFits says so; it is closed otherwise.
KernelHandle MakePictureSection(const LocalBlock& info, const LocalBlock& bits, KernelHandle spare = KernelHandle(),
                                std::uint64_t spare_pixels = 0);

#endif
