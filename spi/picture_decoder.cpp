/*
 * Checks a picture file's header, then decodes its pixels with the decoder for its sniffed format.
 * ReadPictureHeader applies the size limits, and DecodePicture calls it before any decoding, then
 * converts colours and hands the pixels over with a walk that turns them upright.
 * DecodePictureToDib needs a header read beforehand; it sends upright 24-bit JPEGs straight into
 * the DIB and other pictures through a temporary block that it releases after copying.
 */
#include "spi/picture_decoder.h"

#include "imaging/dib_info.h"
#include "plugins/susie_result.h"
#include "spi/dib_writer.h"
#include "spi/exif_orientation.h"
#include "spi/gif_decoder.h"
#include "spi/jpeg_decoder.h"
#include "spi/picture_colour.h"
#include "spi/png_decoder.h"
#include "spi/psd_decoder.h"
#include "spi/stb_decoder.h"

#include <climits>
#include <cstdlib>

namespace {

// Must choose by format just as DecodeStored does, since DecodePicture compares the size found
// here with the decoded one. Unknown formats never reach the default, as ReadPictureHeader returns
// first.
int ReadStoredHeader(ImageFormat format, const unsigned char* data, std::size_t size, StoredHeader* header)
{
    switch (format) {
    case ImageFormat::Jpeg:
        return ReadJpegHeader(data, size, header);
    case ImageFormat::Png:
        return ReadPngHeader(data, size, header);
    case ImageFormat::Gif:
        return ReadGifHeader(data, size, header);
    case ImageFormat::Psd:
        return ReadPsdHeader(data, size, header);
    default:
        return ReadStbHeader(data, size, header);
    }
}

// Only the JPEG decoder is handed the progress hook, and GIF and the default branch leave
// `profile` as it was passed.
int DecodeStored(ImageFormat format, const unsigned char* data, std::size_t size, const ProgressHook* progress,
                 ColourProfile* profile, StoredPicture* picture)
{
    switch (format) {
    case ImageFormat::Jpeg:
        return DecodeJpeg(data, size, progress, profile, picture);
    case ImageFormat::Png:
        return DecodePng(data, size, profile, picture);
    case ImageFormat::Gif:
        return DecodeGif(data, size, picture);
    case ImageFormat::Psd:
        return DecodePsd(data, size, profile, picture);
    default:
        return DecodeWithStb(data, size, picture);
    }
}

}  // namespace

int ReadPictureHeader(const unsigned char* data, std::size_t size, PictureHeader* header)
{
    const ImageFormat format = SniffImageFormat(data, size);
    if (format == ImageFormat::Unknown)
        return SusieUnknownFormat;
    // stb_image counts bytes in int; no picture file comes near 2 GiB.
    if (size > static_cast<std::size_t>(INT_MAX))
        return SusieOutOfMemory;
    StoredHeader stored;
    const int result = ReadStoredHeader(format, data, size, &stored);
    if (result != SusieSuccess)
        return result;
    if (stored.width <= 0 || stored.height <= 0)
        return SusieBrokenData;
    // A picture of 16384 by 15625 is exactly 256,000,000 pixels and passes; one more row is
    // refused though both sides are within their limit.
    if (stored.width > kMaxPictureSide || stored.height > kMaxPictureSide ||
        static_cast<long long>(stored.width) * stored.height > kMaxPicturePixels)
        return SusieOutOfMemory;
    header->format = format;
    header->width = stored.width;
    header->height = stored.height;
    header->bit_count = stored.bit_count;
    header->orientation = format == ImageFormat::Jpeg ? ReadExifOrientation(data, size) : 1;
    return SusieSuccess;
}

int DecodePicture(const unsigned char* data, std::size_t size, const PluginSettings& settings,
                  const ProgressHook* progress, DecodedPicture* picture)
{
    PictureHeader header;
    int result = ReadPictureHeader(data, size, &header);
    if (result != SusieSuccess)
        return result;
    StoredPicture stored = {nullptr, 0, 0, 0};
    ColourProfile profile;
    // With profiles switched off the decoder gets null, so `profile` stays as constructed.
    result = DecodeStored(header.format, data, size, progress, settings.colour_profiles ? &profile : nullptr, &stored);
    if (result != SusieSuccess)
        return result;
    // The header and the decoder must agree, or the walk would leave the
    // block, and a see-through DIB needs an alpha channel to fill it from.
    const int has_alpha = stored.channels == 2 || stored.channels == 4;
    if (stored.width != header.width || stored.height != header.height || stored.channels < 1 || stored.channels > 4 ||
        (header.bit_count == 32 && !has_alpha)) {
        // `picture` takes the pixels only at the very end, so an earlier exit after a successful
        // decode has to free them itself.
        std::free(stored.pixels);
        return SusieBrokenData;
    }
    ApplyColourProfile(profile, &stored);
    if (ProgressStops(progress, stored.height)) {
        std::free(stored.pixels);
        return SusieAborted;
    }
    picture->pixels = stored.pixels;
    // Read after the colour step, which may have turned 1 channel into 3 or 2 into 4.
    picture->channels = stored.channels;
    picture->bit_count = header.bit_count;
    picture->walk = OrientationWalk(settings.orientation ? header.orientation : 1, stored.width, stored.height);
    return SusieSuccess;
}

void ReleaseDecodedPicture(DecodedPicture* picture)
{
    std::free(picture->pixels);
    // A second release then frees null, which does nothing.
    picture->pixels = nullptr;
}

int DecodePictureToDib(const unsigned char* data, std::size_t size, const PictureHeader& header,
                       const PluginSettings& settings, const ProgressHook* progress, const WriteGate* gate,
                       unsigned char* bits)
{
    // Rows go straight into the DIB only when nothing has to be turned. A caller that ignores
    // orientation tags sets header.orientation to 1, which lets a tagged JPEG in here too.
    if (header.format == ImageFormat::Jpeg && header.orientation == 1 && header.bit_count == 24) {
        const std::size_t stride = static_cast<std::size_t>(DibStride(header.width, 24));
        const int result = DecodeJpegToDib(data, size, settings.colour_profiles, progress, gate, header.width,
                                           header.height, bits, stride);
        if (result != SusieSuccess)
            return result;
        return ProgressStops(progress, header.height) ? SusieAborted : SusieSuccess;
    }
    DecodedPicture picture;
    const int result = DecodePicture(data, size, settings, progress, &picture);
    if (result != SusieSuccess)
        return result;
    // The gate is passed before the first write to `bits`; until now the decode has filled only
    // its own block.
    PassWriteGate(gate, bits);
    WriteDibPixels(bits, picture.bit_count, picture.pixels, picture.channels, picture.walk);
    ReleaseDecodedPicture(&picture);
    return SusieSuccess;
}
