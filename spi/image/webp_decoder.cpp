/*
 * Reads the first frame of a WebP file, with FirstFrame shared by the header read and both
 * decodes. Open splits the container and checks the frame against its canvas; the other methods
 * use what it stored, so they are called after it succeeds. SeeThrough then settles the layout: 3
 * channels when an opaque frame fills the canvas, otherwise 4. DecodeWebp allocates the pixels and
 * hands the profile back, while DecodeWebpToDib takes opaque pictures only, writes into the
 * caller's block and applies the profile itself.
 */
#include "spi/image/webp_decoder.h"

#include "common/scoped_handle.h"
#include "plugins/susie_result.h"
#include "spi/colour/colour_conversion.h"
#include "spi/colour/row_conversion.h"
#include "spi/decode/signature.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdlib>
#include <cstring>

namespace {

struct DemuxTraits {
    using Handle = WebPDemuxer*;
    static Handle None() { return nullptr; }
    static void Close(Handle demux) { WebPDemuxDelete(demux); }
};

struct IteratorTraits {
    using Handle = WebPIterator*;
    static Handle None() { return nullptr; }
    static void Close(Handle iterator) { WebPDemuxReleaseIterator(iterator); }
};

struct ChunkIteratorTraits {
    using Handle = WebPChunkIterator*;
    static Handle None() { return nullptr; }
    static void Close(Handle iterator) { WebPDemuxReleaseChunkIterator(iterator); }
};

// The canvas and the first frame on it. A still picture is one frame that
// covers its canvas.
class FirstFrame {
public:
    FirstFrame() = default;
    // iterator_ holds the address of this object's own frame_, so a copy would end up releasing
    // the iterator of another object.
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;

    // 0, or 3 for a container, canvas or frame header that libwebp refuses
    // (a file that ends early included), 4 when memory runs out.
    int Open(const unsigned char* data, std::size_t size)
    {
        // This is only a view: the demuxer goes on pointing into the caller's bytes, which must
        // outlive this object.
        const WebPData whole = {data, size};
        demux_.Reset(WebPDemux(&whole));
        if (!demux_)
            return SusieBrokenData;
        canvas_width_ = static_cast<int>(WebPDemuxGetI(demux_.Get(), WEBP_FF_CANVAS_WIDTH));
        canvas_height_ = static_cast<int>(WebPDemuxGetI(demux_.Get(), WEBP_FF_CANVAS_HEIGHT));
        // Frames are numbered from 1.
        if (!WebPDemuxGetFrame(demux_.Get(), 1, &frame_))
            return SusieBrokenData;
        // Handed over only once WebPDemuxGetFrame has filled frame_; from here each return
        // releases the iterator.
        iterator_.Reset(&frame_);
        if (!frame_.complete || canvas_width_ <= 0 || canvas_height_ <= 0)
            return SusieBrokenData;
        // The frame's own bitstream must be what the container says of it,
        // or the decode would not fit where it goes.
        WebPBitstreamFeatures features;
        const VP8StatusCode status = WebPGetFeatures(frame_.fragment.bytes, frame_.fragment.size, &features);
        if (status == VP8_STATUS_OUT_OF_MEMORY)
            return SusieOutOfMemory;
        // The offsets count as well as the size: on a canvas 100 wide, a frame 50 wide at x 60
        // would end at 110 and is refused. DecodeWebp's pointer arithmetic depends on this.
        if (status != VP8_STATUS_OK || features.width != frame_.width || features.height != frame_.height ||
            frame_.x_offset < 0 || frame_.y_offset < 0 || frame_.x_offset + frame_.width > canvas_width_ ||
            frame_.y_offset + frame_.height > canvas_height_)
            return SusieBrokenData;
        alpha_ = features.has_alpha != 0;
        return SusieSuccess;
    }

    int CanvasWidth() const { return canvas_width_; }
    int CanvasHeight() const { return canvas_height_; }
    // Comparing sizes is enough, because Open refuses a frame that reaches past the canvas: one of
    // equal size can only lie at 0, 0.
    bool CoversCanvas() const { return frame_.width == canvas_width_ && frame_.height == canvas_height_; }
    // An opaque frame smaller than the canvas counts too, since the uncovered part needs an alpha
    // of 0.
    bool SeeThrough() const { return alpha_ || !CoversCanvas(); }

    // Decodes the frame into `out`: `stride` bytes a row (negative: bottom
    // row first), `bytes` bytes from `out` on. 0, 3 or 4.
    int Decode(WEBP_CSP_MODE mode, unsigned char* out, int stride, std::size_t bytes, bool flip) const
    {
        WebPDecoderConfig config;
        // Fills the whole config with defaults, so it comes before any field is set. It fails when
        // the library's ABI does not match the header's.
        if (!WebPInitDecoderConfig(&config))
            return SusieBrokenData;
        config.options.flip = flip ? 1 : 0;
        config.output.colorspace = mode;
        // libwebp writes straight into `out` and checks the stride and size given below against
        // the frame. The memory stays the caller's: WebPFreeDecBuffer does not free it.
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = out;
        config.output.u.RGBA.stride = stride;
        config.output.u.RGBA.size = bytes;
        const VP8StatusCode status = WebPDecode(frame_.fragment.bytes, frame_.fragment.size, &config);
        WebPFreeDecBuffer(&config.output);
        if (status == VP8_STATUS_OK)
            return SusieSuccess;
        // Running out of memory is kept apart from the other failures, which all count as broken
        // data.
        return status == VP8_STATUS_OUT_OF_MEMORY ? SusieOutOfMemory : SusieBrokenData;
    }

    // The ICC profile of the file's ICCP chunk, when it has one.
    void TakeProfile(ColourProfile* profile) const
    {
        // Without an ICCP chunk the profile is left as the caller passed it.
        WebPChunkIterator chunk = {};
        if (!WebPDemuxGetChunk(demux_.Get(), "ICCP", 1, &chunk))
            return;
        // Set up only after the chunk was found, and released on leaving, after Assign has read
        // the chunk's bytes.
        const ScopedHandle<ChunkIteratorTraits> release(&chunk);
        profile->Assign(chunk.chunk.bytes, chunk.chunk.size);
    }

    int OffsetX() const { return frame_.x_offset; }
    int OffsetY() const { return frame_.y_offset; }
    int FrameWidth() const { return frame_.width; }
    int FrameHeight() const { return frame_.height; }

private:
    ScopedHandle<DemuxTraits> demux_;
    WebPIterator frame_ = {};
    // Released before the demuxer it points into.
    ScopedHandle<IteratorTraits> iterator_;
    int canvas_width_ = 0;
    int canvas_height_ = 0;
    bool alpha_ = false;
};

}  // namespace

bool SniffWebp(const unsigned char* data, std::size_t size)
{
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

int ReadWebpHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    FirstFrame frame;
    const int result = frame.Open(data, size);
    if (result != SusieSuccess)
        return result;
    *header = {frame.CanvasWidth(), frame.CanvasHeight(), frame.SeeThrough() ? 32 : 24};
    return SusieSuccess;
}

int DecodeWebp(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile* profile,
               StoredPicture* picture)
{
    FirstFrame frame;
    int result = frame.Open(data, size);
    if (result != SusieSuccess)
        return result;
    const int width = frame.CanvasWidth();
    const int height = frame.CanvasHeight();
    const int channels = frame.SeeThrough() ? 4 : 3;
    unsigned char* const pixels = AllocatePixels(width, height, channels);
    if (pixels == nullptr)
        return SusieOutOfMemory;
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    const std::size_t bytes = stride * height;
    // The canvas shows through where the frame does not reach.
    if (!frame.CoversCanvas())
        std::memset(pixels, 0, bytes);
    // The byte where the frame's top left pixel goes. With a canvas 100 wide and 4 channels the
    // stride is 400, so a frame at x 10, y 20 starts at 20 * 400 + 10 * 4 = 8040. The decode keeps
    // the canvas stride, which steps over the uncovered pixels, and is told only the bytes that
    // remain after that point.
    const std::size_t at = frame.OffsetY() * stride + static_cast<std::size_t>(frame.OffsetX()) * channels;
    result =
        frame.Decode(channels == 4 ? MODE_RGBA : MODE_RGB, pixels + at, static_cast<int>(stride), bytes - at, false);
    // The block passes to `picture` only on success, so a failed decode frees it here.
    if (result != SusieSuccess) {
        std::free(pixels);
        return result;
    }
    if (profile != nullptr)
        frame.TakeProfile(profile);
    *picture = {pixels, width, height, channels};
    return SusieSuccess;
}

int DecodeWebpToDib(const unsigned char* data, std::size_t size, bool colour, const ProgressHook*,
                    const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride)
{
    FirstFrame frame;
    const int result = frame.Open(data, size);
    if (result != SusieSuccess)
        return result;
    // All that can be refused from the headers is refused before the gate, while the caller's
    // block is still untouched.
    if (frame.CanvasWidth() != width || frame.CanvasHeight() != height || frame.SeeThrough())
        return SusieBrokenData;
    PassWriteGate(gate, bits);
    // libwebp's flip writes the rows bottom-up, as a DIB holds them.
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    // The last row is counted without its padding: at width 5, height 4 and stride 16 that is 16 *
    // 3 + 15 = 63 bytes. A failure from here on can leave part of the block written.
    const int decoded = frame.Decode(MODE_BGR, bits, static_cast<int>(stride), stride * (height - 1) + row_bytes, true);
    if (decoded != SusieSuccess)
        return decoded;
    // The decode writes 3 bytes a pixel and no padding. When the rows fill the stride the
    // condition fails at once and nothing is cleared.
    for (int row = 0; row < height && row_bytes < stride; ++row)
        std::memset(bits + row * stride + row_bytes, 0, stride - row_bytes);
    if (colour) {
        ColourProfile profile;
        frame.TakeProfile(&profile);
        ColourConversion conversion;
        // Source and target are the same rows in the same layout, so the colours are converted in
        // place once the whole frame is decoded.
        conversion.Prepare(profile, PixelLayout::Bgr, PixelLayout::Bgr);
        const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(stride);
        RowConversion rows(conversion, bits, step, bits, step, width, height);
        rows.RowsDecoded(height);
    }
    return SusieSuccess;
}
