#include "spi/image/jxl_decoder.h"

#include "common/scoped_handle.h"
#include "plugins/susie_result.h"
#include "spi/colour/picture_colour.h"
#include "spi/decode/dib_writer.h"
#include "spi/decode/pixel_walk.h"
#include "spi/decode/signature.h"
#include "spi/image/jxl_colour.h"
#include "spi/image/jxl_thread_pool.h"

#include <jxl/decode.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

struct JxlDecoderTraits {
    using Handle = JxlDecoder*;
    static Handle None() { return nullptr; }
    static void Close(Handle decoder) { JxlDecoderDestroy(decoder); }
};
using ScopedJxlDecoder = ScopedHandle<JxlDecoderTraits>;

// A decoder over the whole file (the input is closed: no more bytes will
// come, so a file cut short is an error, not a wait), asking for `events`.
// The orientation is kept for the shared upright walk to apply.
int OpenDecoder(const unsigned char* data, std::size_t size, int events, ScopedJxlDecoder* decoder)
{
    decoder->Reset(JxlDecoderCreate(nullptr));
    if (!*decoder)
        return SusieOutOfMemory;
    JxlDecoder* const d = decoder->Get();
    if (JxlDecoderSubscribeEvents(d, events) != JXL_DEC_SUCCESS ||
        JxlDecoderSetKeepOrientation(d, JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(d, JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(d, data, size) != JXL_DEC_SUCCESS)
        return SusieBrokenData;
    JxlDecoderCloseInput(d);
    return SusieSuccess;
}

int ChannelsOf(const JxlBasicInfo& info)
{
    return (info.num_color_channels == 1 ? 1 : 3) + (info.alpha_bits > 0 ? 1 : 0);
}

// What the decode keeps between its events: the basic info, the colour
// profile (none: not looked for), then the block for the pixels.
struct JxlDecode {
    JxlDecoder* decoder;
    JxlBasicInfo info;
    ColourProfile* profile;
    unsigned char* pixels;
};

int OnOutputBuffer(JxlDecode* decode)
{
    const int channels = ChannelsOf(decode->info);
    const JxlPixelFormat format = {static_cast<uint32_t>(channels), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    std::size_t size = 0;
    if (JxlDecoderImageOutBufferSize(decode->decoder, &format, &size) != JXL_DEC_SUCCESS ||
        size != static_cast<std::size_t>(decode->info.xsize) * decode->info.ysize * channels)
        return SusieBrokenData;
    decode->pixels =
        AllocatePixels(static_cast<int>(decode->info.xsize), static_cast<int>(decode->info.ysize), channels);
    if (decode->pixels == nullptr)
        return SusieOutOfMemory;
    return JxlDecoderSetImageOutBuffer(decode->decoder, &format, decode->pixels, size) == JXL_DEC_SUCCESS
               ? SusieSuccess
               : SusieBrokenData;
}

// Runs the decode to the first frame's last pixel.
int RunDecode(JxlDecode* decode)
{
    for (;;) {
        int result = SusieSuccess;
        switch (JxlDecoderProcessInput(decode->decoder)) {
        case JXL_DEC_BASIC_INFO:
            if (JxlDecoderGetBasicInfo(decode->decoder, &decode->info) != JXL_DEC_SUCCESS)
                return SusieBrokenData;
            break;
        case JXL_DEC_COLOR_ENCODING:
            TakeJxlProfile(decode->decoder, decode->profile);
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            result = OnOutputBuffer(decode);
            break;
        case JXL_DEC_FULL_IMAGE:
            return decode->pixels != nullptr ? SusieSuccess : SusieBrokenData;
        default:
            // An error, input that ends early or an event not asked for.
            return SusieBrokenData;
        }
        if (result != SusieSuccess)
            return result;
    }
}

// The decode on `pool`'s threads.
int DecodeOnPool(const unsigned char* data, std::size_t size, ColourProfile* profile, JxlThreadPool* pool,
                 StoredPicture* picture)
{
    ScopedJxlDecoder decoder;
    const int events = JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE | (profile != nullptr ? JXL_DEC_COLOR_ENCODING : 0);
    int result = OpenDecoder(data, size, events, &decoder);
    if (result != SusieSuccess)
        return result;
    if (JxlDecoderSetParallelRunner(decoder.Get(), JxlThreadPool::Run, pool) != JXL_DEC_SUCCESS)
        return SusieBrokenData;
    JxlDecode decode = {decoder.Get(), {}, profile, nullptr};
    result = RunDecode(&decode);
    if (result != SusieSuccess) {
        std::free(decode.pixels);
        return result;
    }
    *picture = {decode.pixels, static_cast<int>(decode.info.xsize), static_cast<int>(decode.info.ysize),
                ChannelsOf(decode.info)};
    return SusieSuccess;
}

// The stored picture's rows into a 24-bit DIB, a band of rows per index.
struct DibBands {
    static const int kRows = 64;
    const StoredPicture* picture;
    unsigned char* bits;
    std::size_t stride;

    static JxlParallelRetCode Init(void*, std::size_t) { return 0; }

    // Band b holds the picture's rows from b * kRows down, which are the
    // DIB's rows from height - end up.
    static void Write(void* opaque, std::uint32_t band, std::size_t)
    {
        const DibBands* const bands = static_cast<const DibBands*>(opaque);
        const StoredPicture& p = *bands->picture;
        const int first = static_cast<int>(band) * kRows;
        const int end = std::min(first + kRows, p.height);
        const std::size_t row_bytes = static_cast<std::size_t>(p.width) * p.channels;
        WriteDibPixels(bands->bits + static_cast<std::size_t>(p.height - end) * bands->stride, 24,
                       p.pixels + first * row_bytes, p.channels, OrientationWalk(1, p.width, end - first));
    }
};

}  // namespace

bool SniffJxl(const unsigned char* data, std::size_t size)
{
    return StartsWith(data, size, "\xFF\x0A", 2) || StartsWith(data, size, "\x00\x00\x00\x0CJXL \x0D\x0A\x87\x0A", 12);
}

int ReadJxlHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    ScopedJxlDecoder decoder;
    const int result = OpenDecoder(data, size, JXL_DEC_BASIC_INFO, &decoder);
    if (result != SusieSuccess)
        return result;
    JxlBasicInfo info;
    if (JxlDecoderProcessInput(decoder.Get()) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(decoder.Get(), &info) != JXL_DEC_SUCCESS)
        return SusieBrokenData;
    // Beyond int, the shared size limits would never see the true size.
    if (info.xsize > 0x7FFFFFFF || info.ysize > 0x7FFFFFFF)
        return SusieOutOfMemory;
    header->width = static_cast<int>(info.xsize);
    header->height = static_cast<int>(info.ysize);
    header->bit_count = info.alpha_bits > 0 ? 32 : 24;
    header->orientation = static_cast<int>(info.orientation);
    return SusieSuccess;
}

int DecodeJxl(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile* profile,
              StoredPicture* picture)
{
    JxlThreadPool pool(JxlThreadPool::DefaultWorkers());
    return DecodeOnPool(data, size, profile, &pool, picture);
}

// The shared path's steps (decode, colour step, DIB writer) with the DIB
// written by the pool's threads, which the decode has started already: on
// one thread the writer took a tenth of a 12-megapixel photo's decode.
int DecodeJxlToDib(const unsigned char* data, std::size_t size, bool colour, const ProgressHook*,
                   const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride)
{
    JxlThreadPool pool(JxlThreadPool::DefaultWorkers());
    ColourProfile profile;
    StoredPicture picture = {nullptr, 0, 0, 0};
    const int result = DecodeOnPool(data, size, colour ? &profile : nullptr, &pool, &picture);
    if (result != SusieSuccess)
        return result;
    if (picture.width != width || picture.height != height || picture.channels == 2 || picture.channels == 4) {
        std::free(picture.pixels);
        return SusieBrokenData;
    }
    ApplyColourProfile(profile, &picture);
    PassWriteGate(gate, bits);
    const DibBands bands = {&picture, bits, stride};
    const std::uint32_t band_count = static_cast<std::uint32_t>((height + DibBands::kRows - 1) / DibBands::kRows);
    JxlThreadPool::Run(&pool, const_cast<DibBands*>(&bands), DibBands::Init, DibBands::Write, 0, band_count);
    std::free(picture.pixels);
    return SusieSuccess;
}
