#include "spi/heif/heif_hevc_decoder.h"

#include "common/scoped_handle.h"
#include "spi/heif/heif_decoded_frame.h"

#include <libde265/de265.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace {

// Above libheif's built-in libde265 decoder (100).
const int kPriority = 200;
const char kNoMessage[] = "";

struct De265ContextTraits {
    using Handle = de265_decoder_context*;
    static Handle None() { return nullptr; }
    static void Close(Handle context) { de265_free_decoder(context); }
};
using De265Context = ScopedHandle<De265ContextTraits>;

struct HevcDecoder {
    De265Context context;
    bool strict = false;
};

const char* Name()
{
    return "libde265 HEVC decoder on the calling thread";
}

void Initialise()
{
    de265_init();
}

int Supports(heif_compression_format format)
{
    return format == heif_compression_HEVC ? kPriority : 0;
}

heif_error NewDecoder(void** decoder)
{
    std::unique_ptr<HevcDecoder> created(new (std::nothrow) HevcDecoder);
    if (!created)
        return DecoderOutOfMemory();
    // No worker threads: libde265 then decodes every slice inside
    // de265_decode, on this thread.
    created->context.Reset(de265_new_decoder());
    if (!created->context)
        return DecoderOutOfMemory();
    *decoder = created.release();
    return DecoderSuccess();
}

// libde265 (Debian's, from 1.0.11-1+deb12u4) refuses a NAL unit shorter
// than its 2-byte header with DE265_ERROR_INVALID_ARGUMENT and queues
// nothing; its other refusal is memory that ran out.
heif_error PushedUnit(de265_error pushed)
{
    if (de265_isOK(pushed))
        return DecoderSuccess();
    return pushed == DE265_ERROR_OUT_OF_MEMORY ? DecoderOutOfMemory() : UndecodableFrame();
}

// libheif hands over the parameter sets and then the picture's data, each a
// run of NAL units behind 4-byte big-endian lengths. A unit of length 0
// carries nothing: libheif's built-in decoder pushes it, takes no notice of
// libde265's refusal and decodes the picture (so heif-convert shows such a
// file), and here it is passed over. A unit of 1 byte libheif refuses itself
// before any decoder sees the data.
heif_error PushData(void* decoder, const void* data, std::size_t size)
{
    de265_decoder_context* const context = static_cast<HevcDecoder*>(decoder)->context.Get();
    const std::uint8_t* const bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t at = 0; at < size;) {
        if (size - at < 4)
            return {heif_error_Decoder_plugin_error, heif_suberror_End_of_data, kNoMessage};
        const std::uint32_t length = (static_cast<std::uint32_t>(bytes[at]) << 24) |
                                     (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
                                     (static_cast<std::uint32_t>(bytes[at + 2]) << 8) | bytes[at + 3];
        at += 4;
        if (length > size - at || length > 0x7fffffffu)
            return {heif_error_Decoder_plugin_error, heif_suberror_End_of_data, kNoMessage};
        if (length > 0) {
            const heif_error pushed =
                PushedUnit(de265_push_NAL(context, bytes + at, static_cast<int>(length), 0, nullptr));
            if (pushed.code != heif_error_Ok)
                return pushed;
        }
        at += length;
    }
    return DecoderSuccess();
}

DecodedFrame FrameOf(const de265_image* picture)
{
    DecodedFrame frame;
    const de265_chroma chroma = de265_get_chroma_format(picture);
    const bool mono = chroma == de265_chroma_mono;
    frame.width = de265_get_image_width(picture, 0);
    frame.height = de265_get_image_height(picture, 0);
    frame.colorspace = mono ? heif_colorspace_monochrome : heif_colorspace_YCbCr;
    frame.chroma = ChromaInDecoderOrder(chroma);
    frame.bits = de265_get_bits_per_pixel(picture, 0);
    frame.plane_count = mono ? 1 : 3;
    for (int c = 0; c < frame.plane_count; ++c) {
        DecodedPlane& plane = frame.planes[c];
        plane.rows = de265_get_image_plane(picture, c, &plane.stride);
        plane.width = de265_get_image_width(picture, c);
        plane.height = de265_get_image_height(picture, c);
    }
    frame.colour_primaries = de265_get_image_colour_primaries(picture);
    frame.transfer_characteristics = de265_get_image_transfer_characteristics(picture);
    frame.matrix_coefficients = de265_get_image_matrix_coefficients(picture);
    frame.full_range = de265_get_image_full_range_flag(picture) != 0;
    return frame;
}

bool SameDepthInEveryPlane(const de265_image* picture, int plane_count)
{
    const int bits = de265_get_bits_per_pixel(picture, 0);
    for (int c = 1; c < plane_count; ++c) {
        if (de265_get_bits_per_pixel(picture, c) != bits)
            return false;
    }
    return true;
}

// Decodes all that was pushed; the last picture is the one kept.
heif_error DecodeImage(void* decoder, heif_image** image)
{
    HevcDecoder* const hevc = static_cast<HevcDecoder*>(decoder);
    de265_decoder_context* const context = hevc->context.Get();
    *image = nullptr;
    HeifImage kept;
    de265_flush_data(context);
    for (int more = 1; more != 0;) {
        more = 0;
        if (!de265_isOK(de265_decode(context, &more)))
            break;
        const de265_image* const picture = de265_get_next_picture(context);
        if (picture == nullptr)
            continue;
        const DecodedFrame frame = FrameOf(picture);
        heif_image* copy = nullptr;
        const heif_error error =
            SameDepthInEveryPlane(picture, frame.plane_count)
                ? CopyDecodedFrame(frame, hevc->strict, &copy)
                : heif_error{heif_error_Unsupported_feature, heif_suberror_Unsupported_color_conversion, kNoMessage};
        de265_release_next_picture(context);
        if (error.code != heif_error_Ok)
            return error;
        kept.Reset(copy);
    }
    if (!kept)
        return UndecodableFrame();
    *image = kept.Release();
    return DecoderSuccess();
}

const heif_decoder_plugin kPlugin = {
    3,
    Name,
    Initialise,
    nullptr,
    Supports,
    NewDecoder,
    FreeOwnDecoder<HevcDecoder>,
    PushData,
    DecodeImage,
    SetOwnDecoderStrict<HevcDecoder>,
    "libde265-calling-thread",
};

}  // namespace

const heif_decoder_plugin* HevcDecoderPlugin()
{
    return &kPlugin;
}
