/*
 * Fetches the colour description of a HEIF image by its kind: ICC bytes are copied into the
 * profile as they are, while nclx code numbers go through MakeCicpProfile. With any other kind the
 * profile stays as the caller passed it.
 */
#include "spi/heif/heif_colour.h"

#include "spi/colour/cicp_profile.h"
#include "spi/heif/heif_handles.h"


namespace {

void TakeIcc(const heif_image_handle* primary, ColourProfile* profile)
{
    // The size is asked first, and the callback then copies the bytes, its result telling Fill
    // whether libheif delivered them.
    profile->Fill(heif_image_handle_get_raw_color_profile_size(primary), [&](unsigned char* bytes) {
        return heif_image_handle_get_raw_color_profile(primary, bytes).code == heif_error_Ok;
    });
}

void TakeNclx(const heif_image_handle* primary, ColourProfile* profile)
{
    heif_color_profile_nclx* read = nullptr;
    const heif_error error = heif_image_handle_get_nclx_color_profile(primary, &read);
    const HeifNclx nclx(read);
    if (error.code != heif_error_Ok || !nclx)
        return;
    // Only primaries and transfer curve are passed on; the matrix and range in nclx concern the
    // step from YCbCr to RGB.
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
