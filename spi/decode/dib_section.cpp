/*
 * Builds a picture in a section mapped for writing, with the header at its start and the pixels
 * kPictureInfoArea bytes in. An Offer counts only if it comes before Allocate, and pixels must be
 * written before Release.
 */
#include "spi/decode/dib_section.h"

#include "plugins/picture_section_layout.h"
#include "plugins/section_for_picture.h"
#include "plugins/susie_result.h"
#include "spi/decode/dib_writer.h"

#include <cstdint>
#include <utility>

void DibSection::Offer(KernelHandle spare, std::uint64_t pixels)
{
    spare_ = std::move(spare);
    spare_pixels_ = pixels;
}

int DibSection::Allocate(int width, int height, int bit_count)
{
    const std::uint64_t pixels_size = DibBitsSize(width, height, bit_count);
    const std::uint64_t size = kPictureInfoArea + pixels_size;
    // The size limits keep every picture of ours far below this; the check
    // only keeps the 32-bit sizes below honest.
    if (size > 0xFFFFFFFFull)
        return SusieOutOfMemory;
    KernelHandle section = SectionForPicture(std::move(spare_), spare_pixels_, pixels_size);
    // Without a section nothing is mapped and the view stays empty, so the one test below covers
    // both failures.
    MappedView view(section ? MapViewOfFile(section.Get(), FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(size)) : nullptr);
    if (!view)
        return SusieOutOfMemory;
    WriteDibHeader(static_cast<unsigned char*>(view.Get()), width, height, bit_count);
    section_ = std::move(section);
    view_ = std::move(view);
    pixels_size_ = static_cast<std::size_t>(pixels_size);
    return SusieSuccess;
}

unsigned char* DibSection::Pixels() const
{
    return view_ ? static_cast<unsigned char*>(view_.Get()) + kPictureInfoArea : nullptr;
}

DWORD DibSection::InfoSize() const
{
    return static_cast<DWORD>(kDibHeaderSize);
}

HANDLE DibSection::Release()
{
    // Pointers got from Pixels end with the mapping; pixels_size_ is kept, so BitsSize still
    // answers.
    view_.Reset();
    return section_.Release();
}
