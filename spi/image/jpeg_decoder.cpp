#include "spi/image/jpeg_decoder.h"

#include "plugins/susie_result.h"
#include "spi/colour/colour_conversion.h"
#include "spi/colour/row_conversion.h"
#include "spi/decode/exif_orientation.h"
#include "spi/decode/signature.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// clang-format off: jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

namespace {

// A progressive file may hold any number of scans, and one crafted with
// thousands of empty ones keeps the decoder busy for minutes; libjpeg-turbo's
// own fuzzers and djpeg's -maxscans stop such a file by its scan count. No
// encoder writes more than a few dozen.
const int kMaxScans = 500;

// The rows one jpeg_read_scanlines call may deliver: a group of rows is at
// most 4 samples high, 8 pixels each.
const int kRowsPerRead = 32;

// libjpeg reports a fatal error through error_exit, which must not return: it
// jumps back into whichever of the small functions below made the library
// call. Those functions hold no object with a destructor, so the jump skips
// nothing.
struct JpegDecoder {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    jpeg_progress_mgr scans;
    std::jmp_buf escape;
};

JpegDecoder* DecoderOf(j_common_ptr cinfo)
{
    return reinterpret_cast<JpegDecoder*>(reinterpret_cast<char*>(cinfo) - offsetof(JpegDecoder, cinfo));
}

[[noreturn]] void JumpOut(j_common_ptr cinfo)
{
    std::longjmp(DecoderOf(cinfo)->escape, 1);
}

// Warnings (corrupt data skipped, a file that ends early) go nowhere.
void KeepQuiet(j_common_ptr, int) {}

void StopEndlessScans(j_common_ptr cinfo)
{
    const j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > kMaxScans)
        JumpOut(cinfo);
}

// Where the rows go: top-down as stored, in red, green, blue (or grey), or
// into a DIB, bottom-up in blue, green, red.
enum class RowOrder { Stored, Dib };

struct RowTarget {
    unsigned char* first;  // the top row
    std::ptrdiff_t step;  // from one row to the next one down
    RowOrder order;
    const WriteGate* gate;
    const ColourConversion* cmyk;  // CMYK rows through their profile, when it is active
    RowConversion* converted;  // told of every row written, or none
};

int FailureCode(const JpegDecoder& decoder)
{
    return decoder.errors.msg_code == JERR_OUT_OF_MEMORY ? SusieOutOfMemory : SusieBrokenData;
}

int Create(JpegDecoder* decoder)
{
    decoder->cinfo.err = jpeg_std_error(&decoder->errors);
    decoder->errors.error_exit = JumpOut;
    decoder->errors.emit_message = KeepQuiet;
    decoder->scans.progress_monitor = StopEndlessScans;
    if (setjmp(decoder->escape))
        return SusieOutOfMemory;
    jpeg_create_decompress(&decoder->cinfo);
    decoder->cinfo.progress = &decoder->scans;
    return SusieSuccess;
}

// Reads up to the first scan and picks the output colour space: grey stays
// grey (or, for a DIB, becomes blue, green, red), every other colour space
// the library can turn into red, green and blue becomes that (in the DIB's
// order for a DIB), and CMYK and YCCK come out as CMYK, which is turned
// here. The library refuses fractional sampling ratios only when it starts,
// so they are refused here already, where GetPictureInfo sees it.
int ReadHeader(JpegDecoder* decoder, const unsigned char* data, std::size_t size, RowOrder order, bool profile)
{
    jpeg_decompress_struct* cinfo = &decoder->cinfo;
    if (setjmp(decoder->escape))
        return FailureCode(*decoder);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    // The ICC profile travels in APP2 segments, which the library keeps
    // only when told before the header is read.
    if (profile)
        jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return SusieBrokenData;
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
        cinfo->out_color_space = order == RowOrder::Dib ? JCS_EXT_BGR : JCS_GRAYSCALE;
        break;
    case JCS_YCbCr:
    case JCS_RGB:
        cinfo->out_color_space = order == RowOrder::Dib ? JCS_EXT_BGR : JCS_EXT_RGB;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo->out_color_space = JCS_CMYK;
        break;
    default:
        return SusieBrokenData;
    }
    for (int i = 0; i < cinfo->num_components; ++i) {
        const jpeg_component_info& component = cinfo->comp_info[i];
        if (cinfo->max_h_samp_factor % component.h_samp_factor != 0 ||
            cinfo->max_v_samp_factor % component.v_samp_factor != 0)
            return SusieBrokenData;
    }
    return SusieSuccess;
}

// The profile of the APP2 "ICC_PROFILE" segments, put together in the order
// of their sequence numbers by the library's own reader, which gives none for
// a missing, duplicated or out-of-range chunk. A profile that cannot be read
// is no reason to refuse the picture: it is then shown as stored.
void TakeProfile(JpegDecoder* decoder, ColourProfile* profile)
{
    profile->Clear();
    JOCTET* bytes = nullptr;
    unsigned int length = 0;
    if (setjmp(decoder->escape))
        return;
    if (jpeg_read_icc_profile(&decoder->cinfo, &bytes, &length))
        profile->Adopt(bytes, length);
}

int Start(JpegDecoder* decoder)
{
    if (setjmp(decoder->escape))
        return FailureCode(*decoder);
    return jpeg_start_decompress(&decoder->cinfo) ? SusieSuccess : SusieBrokenData;
}

int ReadRows(JpegDecoder* decoder, JSAMPARRAY rows, int count, int* got)
{
    if (setjmp(decoder->escape))
        return FailureCode(*decoder);
    *got = static_cast<int>(jpeg_read_scanlines(&decoder->cinfo, rows, static_cast<JDIMENSION>(count)));
    return SusieSuccess;
}

// A four-component JPEG holds its CMYK inverted (255 is no ink), as Adobe's
// programs write it, whether or not it carries their APP14 marker: djpeg,
// ImageMagick and Pillow were each seen to read a Pillow-made CMYK file with
// that marker cut out as the same picture as the file with it. Red is what
// the cyan ink and the black leave of white.
void CmykToRgb(const unsigned char* cmyk, unsigned char* out, int width, RowOrder order)
{
    const int red_at = order == RowOrder::Dib ? 2 : 0;
    const int blue_at = 2 - red_at;
    for (int x = 0; x < width; ++x, cmyk += 4, out += 3) {
        const unsigned k = cmyk[3];
        out[red_at] = static_cast<unsigned char>((cmyk[0] * k + 127) / 255);
        out[1] = static_cast<unsigned char>((cmyk[1] * k + 127) / 255);
        out[blue_at] = static_cast<unsigned char>((cmyk[2] * k + 127) / 255);
    }
}

// Decodes every row into the target, turning CMYK rows through a buffer of
// their own, and tells the hook after every call that delivered rows.
int ReadAllRows(JpegDecoder* decoder, const RowTarget& target, const ProgressHook* progress)
{
    jpeg_decompress_struct* cinfo = &decoder->cinfo;
    const int width = static_cast<int>(cinfo->output_width);
    const int height = static_cast<int>(cinfo->output_height);
    const bool cmyk = cinfo->out_color_space == JCS_CMYK;
    unsigned char* cmyk_rows = nullptr;
    if (cmyk) {
        cmyk_rows = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(width) * 4 * kRowsPerRead));
        if (cmyk_rows == nullptr)
            return SusieOutOfMemory;
    }
    int result = SusieSuccess;
    JSAMPROW rows[kRowsPerRead];
    int done = 0;
    while (done < height) {
        const int count = height - done < kRowsPerRead ? height - done : kRowsPerRead;
        for (int i = 0; i < count; ++i)
            rows[i] =
                cmyk ? cmyk_rows + static_cast<std::size_t>(i) * width * 4 : target.first + (done + i) * target.step;
        const int lowest_row = target.step < 0 ? done + count - 1 : done;
        PassWriteGate(target.gate, target.first + lowest_row * target.step);
        int got = 0;
        result = ReadRows(decoder, rows, count, &got);
        if (result == SusieSuccess && got <= 0)
            result = SusieBrokenData;
        if (result != SusieSuccess)
            break;
        for (int i = 0; cmyk && i < got; ++i) {
            unsigned char* const out = target.first + (done + i) * target.step;
            if (target.cmyk != nullptr && target.cmyk->Active())
                target.cmyk->Convert(rows[i], out, width);
            else
                CmykToRgb(rows[i], out, width, target.order);
        }
        done += got;
        if (target.converted != nullptr)
            target.converted->RowsDecoded(done);
        if (done < height && ProgressStops(progress, done)) {
            result = SusieAborted;
            break;
        }
    }
    std::free(cmyk_rows);
    return result;
}

// Creates the decoder, reads the header for the given row order and starts
// the decompression. The caller destroys the decoder whatever the result: it
// starts zeroed, so even a failed creation leaves nothing to trip over.
int StartDecoder(JpegDecoder* decoder, const unsigned char* data, std::size_t size, RowOrder order,
                 ColourProfile* profile)
{
    int result = Create(decoder);
    if (result == SusieSuccess)
        result = ReadHeader(decoder, data, size, order, profile != nullptr);
    if (result == SusieSuccess && profile != nullptr)
        TakeProfile(decoder, profile);
    return result == SusieSuccess ? Start(decoder) : result;
}

// CMYK turns into red, green and blue inside the decode, so its profile is
// applied there: through the profile when it is a CMYK one, else as the
// plain ink sum.
void PrepareCmyk(const JpegDecoder& decoder, const ColourProfile& profile, RowOrder order, ColourConversion* conversion)
{
    if (decoder.cinfo.out_color_space != JCS_CMYK)
        return;
    conversion->Prepare(profile, PixelLayout::InvertedCmyk,
                        order == RowOrder::Dib ? PixelLayout::Bgr : PixelLayout::Rgb);
}

}  // namespace

bool SniffJpeg(const unsigned char* data, std::size_t size)
{
    return StartsWith(data, size, "\xFF\xD8\xFF", 3);
}

int ReadJpegHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    JpegDecoder decoder = {};
    int result = Create(&decoder);
    if (result == SusieSuccess)
        result = ReadHeader(&decoder, data, size, RowOrder::Stored, false);
    if (result == SusieSuccess) {
        header->width = static_cast<int>(decoder.cinfo.image_width);
        header->height = static_cast<int>(decoder.cinfo.image_height);
        header->bit_count = 24;
        header->orientation = ReadExifOrientation(data, size);
    }
    jpeg_destroy_decompress(&decoder.cinfo);
    return result;
}

int DecodeJpeg(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
               StoredPicture* picture)
{
    JpegDecoder decoder = {};
    int result = StartDecoder(&decoder, data, size, RowOrder::Stored, profile);
    ColourConversion cmyk;
    if (result == SusieSuccess && profile != nullptr) {
        PrepareCmyk(decoder, *profile, RowOrder::Stored, &cmyk);
        if (decoder.cinfo.out_color_space == JCS_CMYK)
            profile->Clear();
    }
    unsigned char* pixels = nullptr;
    const int channels = decoder.cinfo.out_color_space == JCS_GRAYSCALE ? 1 : 3;
    const int width = static_cast<int>(decoder.cinfo.output_width);
    const int height = static_cast<int>(decoder.cinfo.output_height);
    if (result == SusieSuccess) {
        pixels = AllocatePixels(width, height, channels);
        if (pixels == nullptr)
            result = SusieOutOfMemory;
    }
    if (result == SusieSuccess) {
        const RowTarget target = {
            pixels, static_cast<std::ptrdiff_t>(width) * channels, RowOrder::Stored, nullptr, &cmyk, nullptr};
        result = ReadAllRows(&decoder, target, progress);
    }
    // The decode stops at the last row; whatever follows in the file is not
    // read, so jpeg_finish_decompress has nothing to do.
    jpeg_destroy_decompress(&decoder.cinfo);
    if (result != SusieSuccess) {
        std::free(pixels);
        return result;
    }
    *picture = {pixels, width, height, channels};
    return SusieSuccess;
}

int DecodeJpegToDib(const unsigned char* data, std::size_t size, bool colour, const ProgressHook* progress,
                    const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride)
{
    JpegDecoder decoder = {};
    ColourProfile profile;
    int result = StartDecoder(&decoder, data, size, RowOrder::Dib, colour ? &profile : nullptr);
    if (result == SusieSuccess && (static_cast<int>(decoder.cinfo.output_width) != width ||
                                   static_cast<int>(decoder.cinfo.output_height) != height))
        result = SusieBrokenData;
    // Grey and colour rows are converted in the block, as they arrive;
    // grey ones are already spread over blue, green and red there.
    ColourConversion cmyk;
    ColourConversion in_block;
    if (result == SusieSuccess && !profile.Empty()) {
        PrepareCmyk(decoder, profile, RowOrder::Dib, &cmyk);
        if (decoder.cinfo.out_color_space != JCS_CMYK) {
            const bool grey = decoder.cinfo.jpeg_color_space == JCS_GRAYSCALE;
            in_block.Prepare(profile, grey ? PixelLayout::GreyAsColour : PixelLayout::Bgr, PixelLayout::Bgr);
        }
    }
    if (result == SusieSuccess) {
        const std::ptrdiff_t step = -static_cast<std::ptrdiff_t>(stride);
        unsigned char* const top = bits + (height - 1) * stride;
        RowConversion converted(in_block, top, step, top, step, width, height);
        const RowTarget target = {top, step, RowOrder::Dib, gate, &cmyk, &converted};
        result = ReadAllRows(&decoder, target, progress);
        converted.Finish();
    }
    jpeg_destroy_decompress(&decoder.cinfo);
    if (result != SusieSuccess)
        return result;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    for (int row = 0; row < height && row_bytes < stride; ++row)
        std::memset(bits + row * stride + row_bytes, 0, stride - row_bytes);
    return SusieSuccess;
}
