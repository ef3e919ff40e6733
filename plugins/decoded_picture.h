#ifndef MOSSFERN_PLUGINS_DECODED_PICTURE_H
#define MOSSFERN_PLUGINS_DECODED_PICTURE_H

// A picture the decoding host made: a section of shared memory that holds
// the plug-in's BITMAPINFO block at 0 and its pixel block at
// kPictureInfoArea. The info block is mapped once; the pixels are mapped
// only in the parts a caller asks for, so a 200-megapixel picture need not
// sit whole in the saver's address space.

#include "common/win32_handles.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

// A read-only view of some bytes of a picture's pixel block; unmapped when
// it goes. Not copyable; a move hands the view on.
class MappedBits {
public:
    MappedBits() = default;
    MappedBits(MappedView view, const void* data, std::size_t size, std::shared_ptr<const int> lease = nullptr)
        : view_(std::move(view)), data_(data), size_(size), lease_(std::move(lease))
    {
    }
    MappedBits(MappedBits&& other) noexcept;
    MappedBits& operator=(MappedBits&& other) noexcept;

    explicit operator bool() const { return data_ != nullptr; }
    // The first byte asked for; none when the view is empty.
    const void* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    MappedView view_;
    const void* data_ = nullptr;
    std::size_t size_ = 0;
    std::shared_ptr<const int> lease_;  // the picture's, while the view lasts
};

class DecodedPicture {
public:
    DecodedPicture() = default;
    DecodedPicture(DecodedPicture&& other) noexcept;
    DecodedPicture& operator=(DecodedPicture&& other) noexcept;

    // Takes the section over and maps its info block; 1 when that could be
    // mapped, else 0 with the picture left empty (the section is closed).
    int Adopt(KernelHandle section, std::size_t info_size, std::uint64_t bits_size);

    explicit operator bool() const { return info_ != nullptr; }
    // The BITMAPINFO block and its colour table, as the plug-in made it.
    const void* Info() const { return info_; }
    std::size_t InfoSize() const { return info_size_; }
    std::uint64_t BitsSize() const { return bits_size_; }

    // Bytes [offset, offset + size) of the pixel block; an empty view when
    // they do not lie inside it, or when the view cannot be mapped.
    MappedBits MapBits(std::uint64_t offset, std::size_t size) const;

    // The manager's token, held by the picture and each view of it: while
    // any copy lives, the host must not decode into this section again.
    void HoldLease(std::shared_ptr<const int> lease) { lease_ = std::move(lease); }

private:
    KernelHandle section_;
    MappedView info_view_;
    const void* info_ = nullptr;
    std::size_t info_size_ = 0;
    std::uint64_t bits_size_ = 0;
    std::shared_ptr<const int> lease_;
};

#endif
