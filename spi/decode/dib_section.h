#ifndef MOSSFERN_SPI_DECODE_DIB_SECTION_H
#define MOSSFERN_SPI_DECODE_DIB_SECTION_H

#include "common/win32_handles.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

// A DIB's two blocks in one section of shared memory, laid out as the
// decoding host hands pictures to the saver (plugins/picture_section_layout.h):
// the BITMAPINFOHEADER of a bottom-up DIB, written, and room for its pixel
// rows behind it. The section stays mapped until Release hands it over.
class DibSection {
public:
    // The section to take the picture when SpareFits says it may, given up
    // by the caller, with room for `pixels` pixel bytes; closed unused
    // otherwise.
    void Offer(KernelHandle spare, std::uint64_t pixels);

    // 0 on success; 4 when the section cannot be had or mapped, and then
    // nothing is left allocated.
    int Allocate(int width, int height, int bit_count);

    unsigned char* Pixels() const;
    std::size_t PixelsSize() const { return pixels_size_; }

    // Unmaps the section and gives its handle up: the caller's now. Its
    // sizes stay readable.
    HANDLE Release();
    DWORD InfoSize() const;
    DWORD BitsSize() const { return static_cast<DWORD>(pixels_size_); }

private:
    KernelHandle section_;
    MappedView view_;
    std::size_t pixels_size_ = 0;
    KernelHandle spare_;
    std::uint64_t spare_pixels_ = 0;
};

#endif
