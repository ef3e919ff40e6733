#include "spi/image/gif_decoder.h"

#include "plugins/susie_result.h"
#include "spi/decode/signature.h"

#include <gif_lib.h>

#include <cstdlib>
#include <cstring>

namespace {

struct GifSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

// giflib takes a short count as the end of the file.
int ReadBytes(GifFileType* gif, GifByteType* out, int count)
{
    GifSource* source = static_cast<GifSource*>(gif->UserData);
    const std::size_t left = source->size - source->at;
    const std::size_t given = count <= 0 ? 0 : static_cast<std::size_t>(count) < left ? count : left;
    std::memcpy(out, source->data + source->at, given);
    source->at += given;
    return static_cast<int>(given);
}

int FailureCode(int error)
{
    return error == D_GIF_ERR_NOT_ENOUGH_MEM ? SusieOutOfMemory : SusieBrokenData;
}

// The first frame as its headers describe it.
struct FirstFrame {
    GifFileType* gif;
    int transparent;  // colour index, or NO_TRANSPARENT_COLOR
    int width;  // of the screen as shown
    int height;
};

// Reads the screen, then the records up to the first image descriptor and
// its colour table, keeping the transparent colour of a graphic control
// extension on the way; no pixel is decoded. On success the caller closes
// frame->gif.
int OpenFirstFrame(GifSource* source, FirstFrame* frame)
{
    int error = 0;
    frame->gif = DGifOpen(source, ReadBytes, &error);
    if (frame->gif == nullptr)
        return FailureCode(error);
    GifFileType* gif = frame->gif;
    frame->transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                break;
            GraphicsControlBlock control;
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                frame->transparent = control.TransparentColor;
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    break;
            }
            if (gif->Error != 0)
                break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR)
            break;
        const GifImageDesc& image = gif->Image;
        if (image.Width <= 0 || image.Height <= 0)
            break;
        frame->width = image.Left + image.Width > gif->SWidth ? image.Left + image.Width : gif->SWidth;
        frame->height = image.Top + image.Height > gif->SHeight ? image.Top + image.Height : gif->SHeight;
        return SusieSuccess;
    }
    const int result = FailureCode(gif->Error);
    DGifCloseFile(gif, &error);
    return result;
}

bool SeeThrough(const FirstFrame& frame)
{
    const GifImageDesc& image = frame.gif->Image;
    return frame.transparent != NO_TRANSPARENT_COLOR || image.Left != 0 || image.Top != 0 ||
           image.Width != frame.width || image.Height != frame.height;
}

// The rows in file order: an interlaced frame stores every 8th row from 0,
// every 8th from 4, every 4th from 2, then every 2nd from 1.
int RowOfLine(int line, int height, bool interlaced)
{
    if (!interlaced)
        return line;
    const int starts[4] = {0, 4, 2, 1};
    const int steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int rows = starts[pass] < height ? (height - starts[pass] + steps[pass] - 1) / steps[pass] : 0;
        if (line < rows)
            return starts[pass] + line * steps[pass];
        line -= rows;
    }
    return -1;
}

// Decodes the frame's lines and paints them onto the screen, which is see-
// through (all zero) wherever the frame does not reach. A frame with no
// colour table of its own nor the screen's shows index i as grey level i,
// whatever its code size, as Pillow shows it (giflib's gif2rgb and
// ImageMagick refuse such a file).
int PaintFrame(const FirstFrame& frame, unsigned char* pixels, int channels)
{
    GifFileType* gif = frame.gif;
    const GifImageDesc& image = gif->Image;
    const ColorMapObject* colours = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
    std::memset(pixels, 0, static_cast<std::size_t>(frame.width) * frame.height * channels);
    GifPixelType* line = static_cast<GifPixelType*>(std::malloc(static_cast<std::size_t>(image.Width)));
    if (line == nullptr)
        return SusieOutOfMemory;
    int result = SusieSuccess;
    for (int i = 0; i < image.Height; ++i) {
        if (DGifGetLine(gif, line, image.Width) == GIF_ERROR) {
            result = FailureCode(gif->Error);
            break;
        }
        const int y = image.Top + RowOfLine(i, image.Height, image.Interlace);
        unsigned char* out = pixels + (static_cast<std::size_t>(y) * frame.width + image.Left) * channels;
        for (int x = 0; x < image.Width; ++x, out += channels) {
            const int index = line[x];
            if (index == frame.transparent)
                continue;
            if (colours == nullptr) {
                out[0] = out[1] = out[2] = static_cast<unsigned char>(index);
            } else if (index < colours->ColorCount) {
                const GifColorType& colour = colours->Colors[index];
                out[0] = colour.Red;
                out[1] = colour.Green;
                out[2] = colour.Blue;
            }
            if (channels == 4)
                out[3] = 255;
        }
    }
    std::free(line);
    return result;
}

}  // namespace

bool SniffGif(const unsigned char* data, std::size_t size)
{
    return StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6);
}

int ReadGifHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    GifSource source = {data, size, 0};
    FirstFrame frame;
    const int result = OpenFirstFrame(&source, &frame);
    if (result != SusieSuccess)
        return result;
    header->width = frame.width;
    header->height = frame.height;
    header->bit_count = SeeThrough(frame) ? 32 : 24;
    int error = 0;
    DGifCloseFile(frame.gif, &error);
    return SusieSuccess;
}

int DecodeGif(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile*, StoredPicture* picture)
{
    GifSource source = {data, size, 0};
    FirstFrame frame;
    int result = OpenFirstFrame(&source, &frame);
    if (result != SusieSuccess)
        return result;
    const int channels = SeeThrough(frame) ? 4 : 3;
    unsigned char* pixels = AllocatePixels(frame.width, frame.height, channels);
    result = pixels != nullptr ? PaintFrame(frame, pixels, channels) : SusieOutOfMemory;
    int error = 0;
    DGifCloseFile(frame.gif, &error);
    if (result != SusieSuccess) {
        std::free(pixels);
        return result;
    }
    *picture = {pixels, frame.width, frame.height, channels};
    return SusieSuccess;
}
