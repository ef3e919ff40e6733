#ifndef MOSSFERN_PLUGINS_SPARE_SECTION_H
#define MOSSFERN_PLUGINS_SPARE_SECTION_H

// The decoding host's hold on the section of the picture it handed over
// last. Once the saver has let that picture go, the next picture goes into
// the same section, whose pages are already there (picture_section_layout.h
// says why and when).

#include "common/win32_handles.h"

#include <windows.h>

#include <cstdint>

class SpareSection {
public:
    // The spare for the next picture, given up, with its room in pixel
    // bytes in `pixels`: the last section, when `released` says the saver
    // holds nothing of it any more; else none, and the host's hold on it
    // goes, so that it lives only as long as the saver keeps it.
    KernelHandle Take(bool released, std::uint64_t* pixels);

    // Holds on to the section being handed over, with room for `pixels`
    // pixel bytes, when it is no larger than a spare may be.
    void Keep(HANDLE section, std::uint64_t pixels);

private:
    KernelHandle kept_;
    std::uint64_t kept_pixels_ = 0;
};

#endif
