/*
 * Turns a picture still lying in a video decoder's memory into a libheif image of its own.
 * CopyDecodedFrame creates the image, adds and fills one plane after another, then has SetColour
 * attach the colour description. The first error ends the work, and the guard around the new image
 * frees whatever was built so far. The small functions at the end give the decoders and this copy
 * the same heif_error values and chroma mapping.
 */
#include "spi/heif/heif_decoded_frame.h"

#include <cstddef>
#include <cstring>

namespace {

// A heif_error holds only a pointer to its message, so the text needs static storage to outlive
// the return.
const char kNoMessage[] = "";

// A colour value libheif refuses: the picture is still shown (as libheif's
// own decoders do) unless the caller asked for strict decoding.
bool KeepsGoing(const heif_error& error, bool strict, heif_image* image, heif_error* failure)
{
    if (error.code == heif_error_Ok)
        return true;
    if (strict) {
        *failure = error;
        return false;
    }
    // The refusal is recorded on the image and true returned, so SetColour goes on to the next
    // value and `failure` stays untouched.
    heif_image_add_decoding_warning(image, error);
    return true;
}

heif_error SetColour(const DecodedFrame& frame, bool strict, heif_image* image)
{
    const HeifNclx nclx(heif_nclx_color_profile_alloc());
    if (!nclx)
        return DecoderOutOfMemory();
    heif_error failure = DecoderSuccess();
    // The || chain stops at the first value refused under `strict`, and `failure` then holds that
    // value's error.
    if (!KeepsGoing(
            heif_nclx_color_profile_set_color_primaries(nclx.Get(), static_cast<std::uint16_t>(frame.colour_primaries)),
            strict, image, &failure) ||
        !KeepsGoing(heif_nclx_color_profile_set_transfer_characteristics(
                        nclx.Get(), static_cast<std::uint16_t>(frame.transfer_characteristics)),
                    strict, image, &failure) ||
        !KeepsGoing(heif_nclx_color_profile_set_matrix_coefficients(
                        nclx.Get(), static_cast<std::uint16_t>(frame.matrix_coefficients)),
                    strict, image, &failure))
        return failure;
    nclx.Get()->full_range_flag = frame.full_range ? 1 : 0;
    return heif_image_set_nclx_color_profile(image, nclx.Get());
}

}  // namespace

heif_error CopyDecodedFrame(const DecodedFrame& frame, bool strict, heif_image** image)
{
    static const heif_channel kChannels[3] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    heif_image* created = nullptr;
    heif_error error = heif_image_create(frame.width, frame.height, frame.colorspace, frame.chroma, &created);
    if (error.code != heif_error_Ok)
        return error;
    // From here the guard owns the image: each early return below frees it, until Release hands it
    // to the caller.
    HeifImage copy(created);
    // Rounded up to whole bytes: 8 bits give 15 / 8 = 1, 10 bits give 17 / 8 = 2.
    const std::size_t sample_bytes = (frame.bits + 7) / 8;
    for (int c = 0; c < frame.plane_count; ++c) {
        const DecodedPlane& plane = frame.planes[c];
        if (plane.rows == nullptr || plane.width <= 0 || plane.height <= 0)
            return {heif_error_Decoder_plugin_error, heif_suberror_Invalid_image_size, kNoMessage};
        error = heif_image_add_plane(copy.Get(), kChannels[c], plane.width, plane.height, frame.bits);
        if (error.code != heif_error_Ok)
            return error;
        int stride = 0;
        std::uint8_t* const rows = heif_image_get_plane(copy.Get(), kChannels[c], &stride);
        const std::size_t row_bytes = plane.width * sample_bytes;
        // Copied row by row because the two strides may differ. A 10-bit plane 100 samples wide
        // copies 200 bytes a row, leaving any padding behind. The source offset is signed, so a
        // negative stride steps backwards through memory.
        for (int y = 0; y < plane.height; ++y)
            std::memcpy(rows + static_cast<std::size_t>(y) * stride,
                        plane.rows + static_cast<std::ptrdiff_t>(y) * plane.stride, row_bytes);
    }
    error = SetColour(frame, strict, copy.Get());
    if (error.code != heif_error_Ok)
        return error;
    *image = copy.Release();
    return DecoderSuccess();
}

heif_error UndecodableFrame()
{
    return {heif_error_Decoder_plugin_error, heif_suberror_Unspecified, kNoMessage};
}

heif_error DecoderSuccess()
{
    return {heif_error_Ok, heif_suberror_Unspecified, kNoMessage};
}

heif_error DecoderOutOfMemory()
{
    return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, kNoMessage};
}

heif_chroma ChromaInDecoderOrder(int format)
{
    // The position in the table is the mapping, so the entries must keep this order: format 1
    // picks heif_chroma_420.
    static const heif_chroma kChroma[] = {heif_chroma_monochrome, heif_chroma_420, heif_chroma_422, heif_chroma_444};
    return kChroma[format];
}
