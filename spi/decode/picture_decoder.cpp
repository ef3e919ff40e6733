/*
 * Takes a picture file to pixels in two stages: the header is sniffed, read and held to limits,
 * then the format's decoder runs. DecodePicture does both and leaves the pixels with the caller,
 * to be freed through ReleaseDecodedPicture. DecodePictureToDib starts from a header already read
 * and fills a DIB's rows, straight from the decoder where the format and picture allow it,
 * otherwise through a stored picture that it frees itself.
 */
#include "spi/decode/picture_decoder.h"

#include "imaging/dib_info.h"
#include "plugins/susie_result.h"
#include "spi/colour/picture_colour.h"
#include "spi/decode/dib_writer.h"

#include <climits>
#include <cstdlib>

namespace {

// The stored picture of a header's format, checked against the header: they
// must agree, or the walk would leave the block, and a see-through DIB needs
// an alpha channel to fill it from. Then the colour step, with the profile
// the decoder found.
int DecodeStored(const unsigned char* data, std::size_t size, const PictureHeader& header,
                 const PluginSettings& settings, const ProgressHook* progress, DecodedPicture* picture)
{
    StoredPicture stored = {nullptr, 0, 0, 0};
    ColourProfile profile;
    // With colour profiles switched off the decoder gets no place to put one, and the profile
    // stays empty for the colour step.
    const int result =
        header.format->decode(data, size, progress, settings.colour_profiles ? &profile : nullptr, &stored);
    if (result != SusieSuccess)
        return result;
    const int has_alpha = stored.channels == 2 || stored.channels == 4;
    if (stored.width != header.width || stored.height != header.height || stored.channels < 1 || stored.channels > 4 ||
        (header.bit_count == 32 && !has_alpha)) {
        // After a successful decode the pixels are ours until picture takes them, so each early
        // return has to free them.
        std::free(stored.pixels);
        return SusieBrokenData;
    }
    ApplyColourProfile(profile, &stored);
    if (ProgressStops(progress, stored.height)) {
        std::free(stored.pixels);
        return SusieAborted;
    }
    picture->pixels = stored.pixels;
    picture->channels = stored.channels;
    picture->bit_count = header.bit_count;
    picture->walk = OrientationWalk(settings.orientation ? header.orientation : 1, stored.width, stored.height);
    return SusieSuccess;
}

}  // namespace

int ReadPictureHeader(const PictureFormatTable& formats, const unsigned char* data, std::size_t size,
                      PictureHeader* header)
{
    const PictureFormat* const format = SniffPictureFormat(formats, data, size);
    if (format == nullptr)
        return SusieUnknownFormat;
    // Decoders count bytes in int; no picture file comes
    // near 2 GiB.
    if (size > static_cast<std::size_t>(INT_MAX))
        return SusieOutOfMemory;
    StoredHeader stored = {0, 0, 0};
    const int result = format->read_header(data, size, &stored);
    if (result != SusieSuccess)
        return result;
    if (stored.width <= 0 || stored.height <= 0 || (stored.bit_count != 24 && stored.bit_count != 32))
        return SusieBrokenData;
    // The product is taken in 64 bits because two sides of 65536 give 4294967296, which an int
    // cannot hold.
    if (stored.width > kMaxPictureSide || stored.height > kMaxPictureSide ||
        static_cast<long long>(stored.width) * stored.height > kMaxPicturePixels)
        return SusieOutOfMemory;
    // The header is filled only after the last check, so a failure leaves the caller's copy
    // untouched.
    header->format = format;
    header->width = stored.width;
    header->height = stored.height;
    header->bit_count = stored.bit_count;
    // A value outside 1 to 8, such as 0 or 9, means as stored and does not fail the picture.
    header->orientation = stored.orientation >= 1 && stored.orientation <= 8 ? stored.orientation : 1;
    return SusieSuccess;
}

int DecodePicture(const PictureFormatTable& formats, const unsigned char* data, std::size_t size,
                  const PluginSettings& settings, const ProgressHook* progress, DecodedPicture* picture)
{
    PictureHeader header;
    const int result = ReadPictureHeader(formats, data, size, &header);
    if (result != SusieSuccess)
        return result;
    return DecodeStored(data, size, header, settings, progress, picture);
}

void ReleaseDecodedPicture(DecodedPicture* picture)
{
    std::free(picture->pixels);
    picture->pixels = nullptr;
}

int DecodePictureToDib(const unsigned char* data, std::size_t size, const PictureHeader& header,
                       const PluginSettings& settings, const ProgressHook* progress, const WriteGate* gate,
                       unsigned char* bits)
{
    // The direct way neither turns the picture nor keeps alpha. It tests the file's orientation,
    // not the setting, so a photo with orientation 6 takes the longer way even when turning is
    // switched off.
    if (header.format->decode_to_dib != nullptr && header.orientation == 1 && header.bit_count == 24) {
        const std::size_t stride = static_cast<std::size_t>(DibStride(header.width, 24));
        const int result = header.format->decode_to_dib(data, size, settings.colour_profiles, progress, gate,
                                                        header.width, header.height, bits, stride);
        if (result != SusieSuccess)
            return result;
        return ProgressStops(progress, header.height) ? SusieAborted : SusieSuccess;
    }
    DecodedPicture picture;
    const int result = DecodeStored(data, size, header, settings, progress, &picture);
    if (result != SusieSuccess)
        return result;
    // The decode above filled a buffer of its own, so this is the first write to bits. Passing the
    // block's lowest address once is enough: a gate that opens from the end down has then opened
    // all of it.
    PassWriteGate(gate, bits);
    WriteDibPixels(bits, picture.bit_count, picture.pixels, picture.channels, picture.walk);
    ReleaseDecodedPicture(&picture);
    return SusieSuccess;
}
