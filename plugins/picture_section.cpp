/*
 * Copies a picture's info and pixel blocks into one shared section. After the size checks,
 * SectionForPicture reuses the spare or creates a section, and CopyInto then maps and fills it
 * piece by piece. Any failure returns an empty handle, and the section closes with its holder.
 */
#include "plugins/picture_section.h"

#include "plugins/host_protocol.h"
#include "plugins/section_for_picture.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// The host's address space holds the plug-in's whole picture already, so
// the section is written through one window at a time.
constexpr std::uint64_t kCopyWindow = 64ull * 1024 * 1024;

bool CopyInto(HANDLE section, std::uint64_t at, const void* data, std::size_t size)
{
    const MappedView view(MapViewOfFile(section, FILE_MAP_WRITE, static_cast<DWORD>(at >> 32),
                                        static_cast<DWORD>(at), size));
    if (!view)
        return false;
    std::memcpy(view.Get(), data, size);
    return true;
}

}  // namespace

KernelHandle MakePictureSection(const LocalBlock& info, const LocalBlock& bits, KernelHandle spare,
                                std::uint64_t spare_pixels)
{
    // A longer info block is cut here, so it cannot run into the pixels.
    const std::size_t info_size = info.Size() < kPictureInfoArea ? info.Size() : kPictureInfoArea;
    const std::uint64_t bits_size = bits.Size();
    if (!info || !bits || info_size == 0 || bits_size == 0 || bits_size > kMaxPictureBits)
        return KernelHandle();
    KernelHandle section = SectionForPicture(std::move(spare), spare_pixels, bits_size);
    if (!section || !CopyInto(section.Get(), 0, info.Data(), info_size))
        return KernelHandle();
    const unsigned char* const pixels = static_cast<const unsigned char*>(bits.Data());
    // Each offset stays a multiple of 64 KB, the granularity MapViewOfFile demands. A 150 MB block
    // goes in windows of 64, 64 and 22 MB.
    for (std::uint64_t done = 0; done < bits_size; done += kCopyWindow) {
        const std::uint64_t left = bits_size - done;
        const std::size_t window = static_cast<std::size_t>(left < kCopyWindow ? left : kCopyWindow);
        if (!CopyInto(section.Get(), kPictureInfoArea + done, pixels + done, window))
            return KernelHandle();
    }
    return section;
}
