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

// A picture's section that the saver has let go may take the next picture,
// whose pages are then already there: fresh shared pages were seen to cost
// a 12-megapixel photo 10 ms under Wine, against private blocks. The host
// keeps one of at most this many pixel bytes.
constexpr std::uint64_t kMaxSparePixels = 256ull * 1024 * 1024;

// 1 when a section with room for `capacity` pixel bytes takes a picture of
// `needed` ones: it must hold them, and not hold on to much more than they
// take (a photo after a panorama would keep the panorama's memory).
inline int SpareFits(std::uint64_t capacity, std::uint64_t needed)
{
    return needed <= capacity && capacity - needed <= needed / 2 ? 1 : 0;
}

#endif
