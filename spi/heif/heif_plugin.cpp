#include "spi/heif/heif_plugin.h"

#include "spi/heif/heif_about_text.h"
#include "spi/heif/heif_decoder.h"

#include "mossfern_version.h"

namespace {

// An AVIF file often names mif1 among its brands too, so its row comes first;
// both rows read the file through libheif, only their names differ.
// clang-format off
const PictureFormat kFormats[] = {
    {SniffAvif, ReadHeifHeader, DecodeHeif, nullptr, "*.avif", "AVIF picture"},
    {SniffHeic, ReadHeifHeader, DecodeHeif, nullptr, "*.heic;*.heif;*.hif", "HEIF picture (HEIC)"},
};
// clang-format on

}  // namespace

const PicturePlugin kHeifPlugin = {
    "mossfern_heif.spi",
    "Mossfern HEIF plug-in " MOSSFERN_VERSION_TEXT " (HEIC, AVIF) by the Mossfern developers",
    {kFormats, sizeof kFormats / sizeof kFormats[0]},
    FormatHeifAboutText,
};
