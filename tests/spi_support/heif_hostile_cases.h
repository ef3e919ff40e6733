#ifndef MOSSFERN_TESTS_SPI_SUPPORT_HEIF_HOSTILE_CASES_H
#define MOSSFERN_TESTS_SPI_SUPPORT_HEIF_HOSTILE_CASES_H

#include "plugins/susie_result.h"

#include <chrono>

// The hostile HEIC and AVIF files make_heif_conformance.py writes (each
// "heic" or "avif" + suffix), and what the plug-in must answer to each: a
// few megabytes or less that, left to run, would cost a decoder start for
// every one of thousands of tiles, or a parse of half a million boxes.
struct HeifHostileCase {
    const char* suffix;
    int header;  // ReadPictureHeader's result
    int decode;  // DecodePicture's and GetPicture's
};

constexpr HeifHostileCase kHeifHostileCases[] = {
    // 16,384 tiny tiles: refused from the boxes, before libheif decodes one.
    {"_grid_many_tiles", SusieOutOfMemory, SusieOutOfMemory},
    // 1,024 tiles are taken; the last is noise, so the decode refuses.
    {"_grid_most_tiles", SusieSuccess, SusieBrokenData},
    // A grid among its own tiles: refused from the boxes, before libheif
    // decodes it again for that tile, and again.
    {"_grid_in_itself", SusieBrokenData, SusieBrokenData},
    // libheif's own limits: 20,000 boxes in one box, 20,000 items.
    {"_many_boxes", SusieBrokenData, SusieBrokenData},
    {"_many_items", SusieBrokenData, SusieBrokenData},
};

// Not a speed target: a hang guard, far above the second or so each file
// takes under Wine, that tells a refusal from a decode left running.
constexpr std::chrono::seconds kHostileHangGuard(30);

#endif
