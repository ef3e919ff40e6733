#ifndef MOSSFERN_PLUGINS_PICTURE_SECTION_LAYOUT_H
#define MOSSFERN_PLUGINS_PICTURE_SECTION_LAYOUT_H

#include <cstdint>

// How a decoded picture lies in a section of shared memory, the form in
// which it goes from the decoding host to the saver: the BITMAPINFO block
// with its colour table at 0, at most this large, and the pixel block from
// here on. Our own plug-ins decode straight into such a section
// (GetPictureSection); the host copies any other plug-in's two blocks into
// one.
constexpr std::uint64_t kPictureInfoArea = 64 * 1024;

#endif
