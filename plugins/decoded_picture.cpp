#include "plugins/decoded_picture.h"

#include "plugins/host_protocol.h"

#include <utility>

namespace {

std::uint64_t AllocationGranularity()
{
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    return system.dwAllocationGranularity;
}

MappedView MapSection(HANDLE section, std::uint64_t offset, std::size_t size)
{
    return MappedView(MapViewOfFile(section, FILE_MAP_READ, static_cast<DWORD>(offset >> 32),
                                    static_cast<DWORD>(offset), size));
}

}  // namespace

MappedBits::MappedBits(MappedBits&& other) noexcept
    : view_(std::move(other.view_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      lease_(std::move(other.lease_))
{
}

MappedBits& MappedBits::operator=(MappedBits&& other) noexcept
{
    if (this != &other) {
        view_ = std::move(other.view_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        lease_ = std::move(other.lease_);
    }
    return *this;
}

DecodedPicture::DecodedPicture(DecodedPicture&& other) noexcept
    : section_(std::move(other.section_)),
      info_view_(std::move(other.info_view_)),
      info_(std::exchange(other.info_, nullptr)),
      info_size_(std::exchange(other.info_size_, 0)),
      bits_size_(std::exchange(other.bits_size_, 0)),
      lease_(std::move(other.lease_))
{
}

DecodedPicture& DecodedPicture::operator=(DecodedPicture&& other) noexcept
{
    if (this != &other) {
        info_view_ = std::move(other.info_view_);
        section_ = std::move(other.section_);
        info_ = std::exchange(other.info_, nullptr);
        info_size_ = std::exchange(other.info_size_, 0);
        bits_size_ = std::exchange(other.bits_size_, 0);
        lease_ = std::move(other.lease_);
    }
    return *this;
}

int DecodedPicture::Adopt(KernelHandle section, std::size_t info_size, std::uint64_t bits_size)
{
    *this = DecodedPicture();
    if (!section || info_size == 0 || info_size > kPictureInfoArea || bits_size == 0 || bits_size > kMaxPictureBits)
        return 0;
    MappedView view = MapSection(section.Get(), 0, info_size);
    if (!view)
        return 0;
    info_ = view.Get();
    info_view_ = std::move(view);
    section_ = std::move(section);
    info_size_ = info_size;
    bits_size_ = bits_size;
    // The sizes are the host's word: a section too small for the pixel
    // block it claims is refused here, not at a later row.
    if (!MapBits(bits_size - 1, 1)) {
        *this = DecodedPicture();
        return 0;
    }
    return 1;
}

MappedBits DecodedPicture::MapBits(std::uint64_t offset, std::size_t size) const
{
    if (!section_ || size == 0 || offset > bits_size_ || size > bits_size_ - offset)
        return MappedBits();
    const std::uint64_t granularity = AllocationGranularity();
    const std::uint64_t start = kPictureInfoArea + offset;
    const std::uint64_t view_start = start / granularity * granularity;
    const std::uint64_t lead = start - view_start;
    if (lead + size < size)
        return MappedBits();
    MappedView view = MapSection(section_.Get(), view_start, static_cast<std::size_t>(lead + size));
    if (!view)
        return MappedBits();
    const void* const data = static_cast<const unsigned char*>(view.Get()) + lead;
    return MappedBits(std::move(view), data, size, lease_);
}
