#include "spi/image/png_decoder.h"

#include "plugins/susie_result.h"
#include "spi/colour/chromaticity_profile.h"
#include "spi/colour/colour_conversion.h"
#include "spi/colour/row_conversion.h"
#include "spi/decode/signature.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace {

// The file's bytes as libpng reads them, and what its last error was. libpng
// reports a fatal error through the error function, which must not return:
// it jumps back with png_longjmp into whichever of the small functions below
// made the library call. Those functions hold no object with a destructor,
// so the jump skips nothing.
struct PngReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    int failure;  // the Susie code of the error that ended the decode
    png_structp png;
    png_infop info;
};

void ReadBytes(png_structp png, png_bytep out, std::size_t count)
{
    PngReader* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->at)
        png_error(png, "file ends early");
    std::memcpy(out, reader->data + reader->at, count);
    reader->at += count;
}

// libpng's own allocation failures all say exactly this.
void Fail(png_structp png, png_const_charp message)
{
    PngReader* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    reader->failure = std::strcmp(message, "Out of memory") == 0 ? SusieOutOfMemory : SusieBrokenData;
    png_longjmp(png, 1);
}

void KeepQuiet(png_structp, png_const_charp) {}

int Create(PngReader* reader, const unsigned char* data, std::size_t size)
{
    *reader = {data, size, 0, SusieBrokenData, nullptr, nullptr};
    reader->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader, Fail, KeepQuiet);
    if (reader->png == nullptr)
        return SusieOutOfMemory;
    reader->info = png_create_info_struct(reader->png);
    if (reader->info == nullptr)
        return SusieOutOfMemory;
    png_set_read_fn(reader->png, reader, ReadBytes);
    return SusieSuccess;
}

void Destroy(PngReader* reader)
{
    png_destroy_read_struct(&reader->png, reader->info != nullptr ? &reader->info : nullptr, nullptr);
}

// Reads the chunks up to the first IDAT.
int ReadInfo(PngReader* reader)
{
    if (setjmp(png_jmpbuf(reader->png)))
        return reader->failure;
    png_read_info(reader->png, reader->info);
    return SusieSuccess;
}

// Sets up the transformations to 8-bit grey, grey and alpha, red, green, blue
// or red, green, blue and alpha; or, for 16-bit grey that the colour step
// takes whole, to 16-bit grey (and alpha) in the host's byte order, which on
// both of the plug-in's x86 targets is png_set_swap's.
int SetTransforms(PngReader* reader, bool full_grey)
{
    png_structp png = reader->png;
    if (setjmp(png_jmpbuf(png)))
        return reader->failure;
    png_set_expand(png);  // palette to colour, low-depth grey to 8 bits, tRNS to alpha
    if (full_grey)
        png_set_swap(png);
    else
        png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, reader->info);
    return SusieSuccess;
}

int ReadImage(PngReader* reader, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(reader->png)))
        return reader->failure;
    png_read_image(reader->png, rows);
    return SusieSuccess;
}

// libpng has checked the chunks when it read them, and dropped (quietly) an
// iCCP profile whose colour space does not fit the picture's colour type.
void TakeProfile(const PngReader& reader, ColourProfile* profile)
{
    png_structp png = reader.png;
    png_infop info = reader.info;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep bytes = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png, info, &name, &compression, &bytes, &length) != 0) {
        profile->Assign(bytes, length);
        return;
    }
    if (png_get_valid(png, info, PNG_INFO_sRGB) != 0)
        return;
    Chromaticities chromaticities;
    const bool has_chromaticities =
        png_get_cHRM(png, info, &chromaticities.white_x, &chromaticities.white_y, &chromaticities.red_x,
                     &chromaticities.red_y, &chromaticities.green_x, &chromaticities.green_y, &chromaticities.blue_x,
                     &chromaticities.blue_y) != 0;
    double gamma = 0;
    const bool has_gamma = png_get_gAMA(png, info, &gamma) != 0;
    if (!has_chromaticities && !has_gamma)
        return;
    const bool grey = (png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) == 0;
    MakeChromaticityProfile(has_chromaticities ? &chromaticities : nullptr, has_gamma ? gamma : 0, grey, profile);
}

// A 16-bit grey picture with a grey profile goes through the colour step
// from its whole samples, here: narrowed to 8 bits first, its shadows would
// be lost under a curve steeper than sRGB's (with gAMA 1.0, the stored 100
// of 65535 is sRGB's 5, but narrows to 0). By tRNS, grey gains alpha.
void PrepareFullGrey(const PngReader& reader, const ColourProfile& profile, ColourConversion* conversion)
{
    const int colour_type = png_get_color_type(reader.png, reader.info);
    if (png_get_bit_depth(reader.png, reader.info) != 16 || (colour_type & PNG_COLOR_MASK_COLOR) != 0)
        return;
    const bool alpha =
        (colour_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(reader.png, reader.info, PNG_INFO_tRNS) != 0;
    conversion->Prepare(profile, alpha ? PixelLayout::GreyAlpha16 : PixelLayout::Grey16,
                        alpha ? PixelLayout::Rgba : PixelLayout::Rgb);
}

// The 16-bit grey rows through the conversion into a block of 8-bit red,
// green, blue (and alpha), which takes the place of the 16-bit block.
int ConvertFullGrey(const ColourConversion& conversion, int width, int height, unsigned char** pixels, int* channels)
{
    const int to_channels = *channels == 1 ? 3 : 4;
    unsigned char* out = AllocatePixels(width, height, to_channels);
    if (out == nullptr)
        return SusieOutOfMemory;
    {
        RowConversion rows(conversion, *pixels, static_cast<std::ptrdiff_t>(width) * *channels * 2, out,
                           static_cast<std::ptrdiff_t>(width) * to_channels, width, height);
        rows.RowsDecoded(height);
    }
    std::free(*pixels);
    *pixels = out;
    *channels = to_channels;
    return SusieSuccess;
}

bool SeeThrough(const PngReader& reader)
{
    const int colour_type = png_get_color_type(reader.png, reader.info);
    return (colour_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(reader.png, reader.info, PNG_INFO_tRNS) != 0;
}

}  // namespace

bool SniffPng(const unsigned char* data, std::size_t size)
{
    return StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8);
}

int ReadPngHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    PngReader reader;
    int result = Create(&reader, data, size);
    if (result == SusieSuccess)
        result = ReadInfo(&reader);
    if (result == SusieSuccess) {
        header->width = static_cast<int>(png_get_image_width(reader.png, reader.info));
        header->height = static_cast<int>(png_get_image_height(reader.png, reader.info));
        header->bit_count = SeeThrough(reader) ? 32 : 24;
    }
    Destroy(&reader);
    return result;
}

int DecodePng(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile* profile,
              StoredPicture* picture)
{
    PngReader reader;
    int result = Create(&reader, data, size);
    if (result == SusieSuccess)
        result = ReadInfo(&reader);
    ColourConversion full_grey;
    if (result == SusieSuccess && profile != nullptr) {
        TakeProfile(reader, profile);
        PrepareFullGrey(reader, *profile, &full_grey);
    }
    if (result == SusieSuccess)
        result = SetTransforms(&reader, full_grey.Active());
    const int sample_bytes = full_grey.Active() ? 2 : 1;
    unsigned char* pixels = nullptr;
    png_bytepp rows = nullptr;
    const int width = result == SusieSuccess ? static_cast<int>(png_get_image_width(reader.png, reader.info)) : 0;
    const int height = result == SusieSuccess ? static_cast<int>(png_get_image_height(reader.png, reader.info)) : 0;
    int channels = result == SusieSuccess ? png_get_channels(reader.png, reader.info) : 0;
    if (result == SusieSuccess) {
        pixels = AllocatePixels(width, height, channels * sample_bytes);
        rows = static_cast<png_bytepp>(std::malloc(static_cast<std::size_t>(height) * sizeof(png_bytep)));
        if (pixels == nullptr || rows == nullptr)
            result = SusieOutOfMemory;
    }
    if (result == SusieSuccess) {
        for (int y = 0; y < height; ++y)
            rows[y] = pixels + static_cast<std::size_t>(y) * width * channels * sample_bytes;
        result = ReadImage(&reader, rows);
    }
    // The picture ends with its last row; whatever follows is not read.
    std::free(rows);
    Destroy(&reader);
    if (result == SusieSuccess && full_grey.Active()) {
        result = ConvertFullGrey(full_grey, width, height, &pixels, &channels);
        profile->Clear();
    }
    if (result != SusieSuccess) {
        std::free(pixels);
        return result;
    }
    *picture = {pixels, width, height, channels};
    return SusieSuccess;
}
