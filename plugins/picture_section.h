#ifndef MOSSFERN_PLUGINS_PICTURE_SECTION_H
#define MOSSFERN_PLUGINS_PICTURE_SECTION_H

// The decoding host's copy of a plug-in's picture into shared memory, the
// form in which the saver receives it (see decoded_picture.h).

#include "common/local_block.h"
#include "common/win32_handles.h"

// A pagefile-backed section of kPictureInfoArea + the pixel block's size,
// the info block (at most kPictureInfoArea bytes of it) at 0 and the pixel
// block at kPictureInfoArea; none when it cannot be made. The blocks' sizes
// are their LocalSize.
KernelHandle MakePictureSection(const LocalBlock& info, const LocalBlock& bits);

#endif
