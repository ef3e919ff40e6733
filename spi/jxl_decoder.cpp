/*
 * Decodes JPEG XL through libjxl's event interface. OpenDecoder sets up a decoder for the events
 * its caller wants: the header read stops at the basic info, while DecodeJxl adds worker threads
 * and lets RunDecode answer events until the first full image. JxlDecode carries the state from
 * one event to the next, as the pixel block can be sized only after the basic info has arrived.
 * Pixels come out as 8-bit grey or RGB, with alpha when the file has it.
 */
#include "spi/jxl_decoder.h"

#include "common/scoped_handle.h"
#include "plugins/susie_result.h"
#include "spi/jxl_colour.h"
#include "spi/signature.h"

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include <cstdlib>

namespace {

struct JxlDecoderTraits {
    using Handle = JxlDecoder*;
    static Handle None() { return nullptr; }
    static void Close(Handle decoder) { JxlDecoderDestroy(decoder); }
};
using ScopedJxlDecoder = ScopedHandle<JxlDecoderTraits>;

struct JxlRunnerTraits {
    using Handle = void*;
    static Handle None() { return nullptr; }
    static void Close(Handle runner) { JxlThreadParallelRunnerDestroy(runner); }
};
using ScopedJxlRunner = ScopedHandle<JxlRunnerTraits>;

// A decoder over the whole file (the input is closed: no more bytes will
// come, so a file cut short is an error, not a wait), asking for `events`.
// The orientation is kept for the shared upright walk to apply.
int OpenDecoder(const unsigned char* data, std::size_t size, int events, ScopedJxlDecoder* decoder)
{
    decoder->Reset(JxlDecoderCreate(nullptr));
    if (!*decoder)
        return SusieOutOfMemory;
    JxlDecoder* const d = decoder->Get();
    // These settings must be made before the first JxlDecoderProcessInput. Alpha is asked for
    // unpremultiplied, so colours stored multiplied by it are divided back by libjxl.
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
    // Grey stays at 1 channel, or 2 with alpha; other pictures get 3 or 4.
    return (info.num_color_channels == 1 ? 1 : 3) + (info.alpha_bits > 0 ? 1 : 0);
}

// What the decode keeps between its events: the basic info, the colour
// profile (none: not looked for), then the block for the pixels.
struct JxlDecode {
    // Borrowed from the caller, which also frees `pixels` when the decode fails.
    JxlDecoder* decoder;
    JxlBasicInfo info;
    ColourProfile* profile;
    unsigned char* pixels;
};

int OnOutputBuffer(JxlDecode* decode)
{
    const int channels = ChannelsOf(decode->info);
    // The final 0 asks for no row alignment, so rows follow one another without padding.
    const JxlPixelFormat format = {static_cast<uint32_t>(channels), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    std::size_t size = 0;
    // libjxl's size must equal the tightly packed one, for instance 100 * 50 * 4 = 20000 bytes, as
    // AllocatePixels is given only the dimensions and channels.
    if (JxlDecoderImageOutBufferSize(decode->decoder, &format, &size) != JXL_DEC_SUCCESS ||
        size != static_cast<std::size_t>(decode->info.xsize) * decode->info.ysize * channels)
        return SusieBrokenData;
    // Stored before libjxl is given the buffer, so that DecodeJxl can free the block if that call
    // fails.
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
    // Each call runs until libjxl has something to report or needs an answer; the loop goes on
    // once the event is dealt with.
    for (;;) {
        int result = SusieSuccess;
        switch (JxlDecoderProcessInput(decode->decoder)) {
        case JXL_DEC_BASIC_INFO:
            if (JxlDecoderGetBasicInfo(decode->decoder, &decode->info) != JXL_DEC_SUCCESS)
                return SusieBrokenData;
            break;
        // Arrives only when DecodeJxl subscribed to it, which it does just when there is a profile
        // to fill.
        case JXL_DEC_COLOR_ENCODING:
            TakeJxlProfile(decode->decoder, decode->profile);
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            result = OnOutputBuffer(decode);
            break;
        // Returning here leaves any later frames of an animation undecoded.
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

}  // namespace

bool SniffJxl(const unsigned char* data, std::size_t size)
{
    // Either a bare codestream or the container's signature box. The lengths are passed explicitly
    // because the second signature begins with zero bytes.
    return StartsWith(data, size, "\xFF\x0A", 2) || StartsWith(data, size, "\x00\x00\x00\x0CJXL \x0D\x0A\x87\x0A", 12);
}

int ReadJxlHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    ScopedJxlDecoder decoder;
    const int result = OpenDecoder(data, size, JXL_DEC_BASIC_INFO, &decoder);
    if (result != SusieSuccess)
        return result;
    JxlBasicInfo info;
    // The basic info is the one event subscribed to, so any other answer means an error or input
    // that ended too soon.
    if (JxlDecoderProcessInput(decoder.Get()) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(decoder.Get(), &info) != JXL_DEC_SUCCESS)
        return SusieBrokenData;
    // Beyond int, the shared size limits would never see the true size.
    if (info.xsize > 0x7FFFFFFF || info.ysize > 0x7FFFFFFF)
        return SusieOutOfMemory;
    header->width = static_cast<int>(info.xsize);
    header->height = static_cast<int>(info.ysize);
    // Grey pictures are reported as 24 or 32 bits too, though DecodeJxl returns them with 1 or 2
    // channels.
    header->bit_count = info.alpha_bits > 0 ? 32 : 24;
    header->orientation = static_cast<int>(info.orientation);
    return SusieSuccess;
}

int DecodeJxl(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile* profile,
              StoredPicture* picture)
{
    ScopedJxlDecoder decoder;
    // The colour event is asked for only when the caller wants a profile.
    const int events = JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE | (profile != nullptr ? JXL_DEC_COLOR_ENCODING : 0);
    int result = OpenDecoder(data, size, events, &decoder);
    if (result != SusieSuccess)
        return result;
    const ScopedJxlRunner runner(
        JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads()));
    if (!runner)
        return SusieOutOfMemory;
    // Must come before decoding starts; RunDecode makes the first call that processes input.
    if (JxlDecoderSetParallelRunner(decoder.Get(), JxlThreadParallelRunner, runner.Get()) != JXL_DEC_SUCCESS)
        return SusieBrokenData;
    JxlDecode decode = {decoder.Get(), {}, profile, nullptr};
    result = RunDecode(&decode);
    if (result != SusieSuccess) {
        // Still null when the failure came before the block was allocated, which free accepts.
        std::free(decode.pixels);
        return result;
    }
    *picture = {decode.pixels, static_cast<int>(decode.info.xsize), static_cast<int>(decode.info.ysize),
                ChannelsOf(decode.info)};
    return SusieSuccess;
}
