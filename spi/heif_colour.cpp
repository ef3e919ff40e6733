/*
 * Hands the colour description of a HEIF picture's primary image to the caller's profile. The type
 * libheif reports picks the path: an embedded ICC profile is copied out as bytes, while an nclx
 * description becomes a profile built from its primaries and transfer codes. Failures are not
 * reported to the caller.
 */
#include "spi/heif_colour.h"

#include "common/scoped_handle.h"
#include "spi/cicp_profile.h"

#include <cstdlib>

namespace {

struct HeifNclxTraits {
    using Handle = heif_color_profile_nclx*;
    static Handle None() { return nullptr; }
    static void Close(Handle nclx) { heif_nclx_color_profile_free(nclx); }
};
using HeifNclx = ScopedHandle<HeifNclxTraits>;

void TakeIcc(const heif_image_handle* primary, ColourProfile* profile)
{
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(primary);
    // The bound comes before malloc, so a size claimed by the file cannot ask for a huge block.
    if (size == 0 || size > kMaxColourProfileSize)
        return;
    unsigned char* const bytes = static_cast<unsigned char*>(std::malloc(size));
    if (bytes == nullptr)
        return;
    if (heif_image_handle_get_raw_color_profile(primary, bytes).code != heif_error_Ok) {
        std::free(bytes);
        return;
    }
    profile->Adopt(bytes, size);
}

void TakeNclx(const heif_image_handle* primary, ColourProfile* profile)
{
    heif_color_profile_nclx* read = nullptr;
    const heif_error error = heif_image_handle_get_nclx_color_profile(primary, &read);
    // Owned before the error is checked, so the early return frees it too.
    const HeifNclx nclx(read);
    if (error.code != heif_error_Ok || !nclx)
        return;
    MakeCicpProfile(nclx.Get()->color_primaries, nclx.Get()->transfer_characteristics, profile);
}

}  // namespace

void TakeHeifProfile(const heif_image_handle* primary, ColourProfile* profile)
{
    switch (heif_image_handle_get_color_profile_type(primary)) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC:
        TakeIcc(primary, profile);
        break;
    case heif_color_profile_type_nclx:
        TakeNclx(primary, profile);
        break;
    default:
        break;
    }
}
