#include "spi/heif/heif_av1_decoder.h"

#include "common/scoped_handle.h"
#include "spi/decode/picture_decoder.h"
#include "spi/heif/heif_decoded_frame.h"

#include <dav1d/dav1d.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Above libheif's built-in dav1d decoder (150).
const int kPriority = 250;

// dav1d's threads for one picture: none beside the caller's. Measured under
// Wine on a 12-megapixel AVIF, best of ten on a busy machine: one thread
// 268 ms, two 248 ms, four 296 ms, one per processor (dav1d's default)
// 303 ms, so within the noise; but a grid's every tile opens a decoder of
// its own, and each thread dav1d starts there costs 1.5 ms under Wine.
const int kDecoderThreads = 1;

struct Dav1dContextTraits {
    using Handle = Dav1dContext*;
    static Handle None() { return nullptr; }
    static void Close(Handle context) { dav1d_close(&context); }
};
using ScopedDav1dContext = ScopedHandle<Dav1dContextTraits>;

// The coded picture libheif pushed, until dav1d has taken it all.
class Dav1dBytes {
public:
    Dav1dBytes() { std::memset(&data_, 0, sizeof data_); }
    // dav1d gives a reference even for 0 bytes, and unrefs an empty one
    // harmlessly, so whatever is held is given back.
    ~Dav1dBytes() { dav1d_data_unref(&data_); }
    Dav1dBytes(const Dav1dBytes&) = delete;
    Dav1dBytes& operator=(const Dav1dBytes&) = delete;
    Dav1dData* Get() { return &data_; }

private:
    Dav1dData data_;
};

// A picture dav1d handed out, given back when its copy is made.
class Dav1dFrame {
public:
    Dav1dFrame() { std::memset(&picture_, 0, sizeof picture_); }
    ~Dav1dFrame() { dav1d_picture_unref(&picture_); }
    Dav1dFrame(const Dav1dFrame&) = delete;
    Dav1dFrame& operator=(const Dav1dFrame&) = delete;
    Dav1dPicture* Get() { return &picture_; }

private:
    Dav1dPicture picture_;
};

struct Av1Decoder {
    ScopedDav1dContext context;
    Dav1dBytes bytes;
    bool strict = false;
};

const char* Name()
{
    return "dav1d AV1 decoder on the calling thread";
}

int Supports(heif_compression_format format)
{
    return format == heif_compression_AV1 ? kPriority : 0;
}

heif_error NewDecoder(void** decoder)
{
    std::unique_ptr<Av1Decoder> created(new (std::nothrow) Av1Decoder);
    if (!created)
        return DecoderOutOfMemory();
    Dav1dSettings settings;
    dav1d_default_settings(&settings);
    settings.n_threads = kDecoderThreads;
    settings.max_frame_delay = 1;
    settings.all_layers = 0;
    // No frame of a picture the plug-in takes has more pixels than the
    // picture may have.
    settings.frame_size_limit = static_cast<unsigned>(kMaxPicturePixels);
    settings.logger.callback = nullptr;
    Dav1dContext* context = nullptr;
    if (dav1d_open(&context, &settings) != 0)
        return UndecodableFrame();
    created->context.Reset(context);
    *decoder = created.release();
    return DecoderSuccess();
}

// libheif pushes one picture's whole coded data, once.
heif_error PushData(void* decoder, const void* data, std::size_t size)
{
    Dav1dData* const bytes = static_cast<Av1Decoder*>(decoder)->bytes.Get();
    // An item without coded bytes (empty extents, an av1C without
    // configuration OBUs) comes as a null pointer and a size of 0 and has
    // nothing to decode.
    if (bytes->sz != 0 || size == 0)
        return UndecodableFrame();
    std::uint8_t* const copy = dav1d_data_create(bytes, size);
    if (copy == nullptr)
        return DecoderOutOfMemory();
    std::memcpy(copy, data, size);
    return DecoderSuccess();
}

// Feeds dav1d until it gives a picture; once all data is taken, one more
// try drains what it holds, and then it has none.
bool NextPicture(Av1Decoder* av1, Dav1dPicture* picture)
{
    Dav1dContext* const context = av1->context.Get();
    Dav1dData* const bytes = av1->bytes.Get();
    for (bool drained = false;;) {
        const int sent = dav1d_send_data(context, bytes);
        if (sent < 0 && sent != DAV1D_ERR(EAGAIN))
            return false;
        const int got = dav1d_get_picture(context, picture);
        if (got == 0)
            return true;
        if (got != DAV1D_ERR(EAGAIN) || drained)
            return false;
        drained = bytes->sz == 0;
    }
}

DecodedFrame FrameOf(const Dav1dPicture& picture)
{
    DecodedFrame frame;
    const Dav1dPixelLayout layout = picture.p.layout;
    frame.width = picture.p.w;
    frame.height = picture.p.h;
    frame.colorspace = layout == DAV1D_PIXEL_LAYOUT_I400 ? heif_colorspace_monochrome : heif_colorspace_YCbCr;
    frame.chroma = ChromaInDecoderOrder(layout);
    frame.bits = picture.p.bpc;
    frame.plane_count = layout == DAV1D_PIXEL_LAYOUT_I400 ? 1 : 3;
    const bool half_across = layout == DAV1D_PIXEL_LAYOUT_I420 || layout == DAV1D_PIXEL_LAYOUT_I422;
    const bool half_down = layout == DAV1D_PIXEL_LAYOUT_I420;
    for (int c = 0; c < frame.plane_count; ++c) {
        DecodedPlane& plane = frame.planes[c];
        plane.rows = static_cast<const std::uint8_t*>(picture.data[c]);
        plane.stride = static_cast<int>(picture.stride[c > 0 ? 1 : 0]);
        plane.width = c > 0 && half_across ? (picture.p.w + 1) / 2 : picture.p.w;
        plane.height = c > 0 && half_down ? (picture.p.h + 1) / 2 : picture.p.h;
    }
    frame.colour_primaries = picture.seq_hdr->pri;
    frame.transfer_characteristics = picture.seq_hdr->trc;
    frame.matrix_coefficients = picture.seq_hdr->mtrx;
    frame.full_range = picture.seq_hdr->color_range != 0;
    return frame;
}

heif_error DecodeImage(void* decoder, heif_image** image)
{
    Av1Decoder* const av1 = static_cast<Av1Decoder*>(decoder);
    Dav1dFrame picture;
    if (!NextPicture(av1, picture.Get()))
        return UndecodableFrame();
    const Dav1dPixelLayout layout = picture.Get()->p.layout;
    if (layout < DAV1D_PIXEL_LAYOUT_I400 || layout > DAV1D_PIXEL_LAYOUT_I444)
        return UndecodableFrame();
    return CopyDecodedFrame(FrameOf(*picture.Get()), av1->strict, image);
}

const heif_decoder_plugin kPlugin = {
    3,
    Name,
    nullptr,
    nullptr,
    Supports,
    NewDecoder,
    FreeOwnDecoder<Av1Decoder>,
    PushData,
    DecodeImage,
    SetOwnDecoderStrict<Av1Decoder>,
    "dav1d-calling-thread",
};

}  // namespace

const heif_decoder_plugin* Av1DecoderPlugin()
{
    return &kPlugin;
}
