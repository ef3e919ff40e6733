#include "spi/image/jxl_colour.h"

#include <cmath>

namespace {

// cjxl takes a PNG's gAMA chunk for the file's curve, and sRGB writers
// (ImageMagick among them) store 0.45455 there beside their sRGB chunk or
// cHRM: such a file was seen to come out of cjxl as sRGB's primaries with
// gamma 0.45455. As for the PNG itself, an exponent within a fifth of a per
// cent of 1 / 2.2 counts as sRGB's curve.
bool HasSrgbCurve(const JxlColorEncoding& encoding)
{
    return encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB ||
           (encoding.transfer_function == JXL_TRANSFER_FUNCTION_GAMMA && std::fabs(encoding.gamma * 2.2 - 1) <= 0.002);
}

bool IsSrgb(const JxlColorEncoding& encoding)
{
    const bool srgb_curve = HasSrgbCurve(encoding);
    if (encoding.color_space == JXL_COLOR_SPACE_GRAY)
        return srgb_curve && encoding.white_point == JXL_WHITE_POINT_D65;
    return encoding.color_space == JXL_COLOR_SPACE_RGB && srgb_curve && encoding.white_point == JXL_WHITE_POINT_D65 &&
           encoding.primaries == JXL_PRIMARIES_SRGB;
}

bool IsHighDynamicRange(const JxlColorEncoding& encoding)
{
    return encoding.transfer_function == JXL_TRANSFER_FUNCTION_PQ ||
           encoding.transfer_function == JXL_TRANSFER_FUNCTION_HLG;
}

}  // namespace

void TakeJxlProfile(const JxlDecoder* decoder, ColourProfile* profile)
{
    profile->Clear();
    // A file that carries an ICC profile of its own has no encoded fields:
    // then the profile speaks for itself.
    JxlColorEncoding encoding;
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) ==
            JXL_DEC_SUCCESS &&
        (IsSrgb(encoding) || IsHighDynamicRange(encoding)))
        return;
    std::size_t size = 0;
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS)
        return;
    profile->Fill(size, [&](unsigned char* bytes) {
        return JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, bytes, size) ==
               JXL_DEC_SUCCESS;
    });
}
