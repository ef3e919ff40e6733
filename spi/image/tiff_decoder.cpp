#include "spi/image/tiff_decoder.h"

#include "common/scoped_handle.h"
#include "plugins/susie_result.h"
#include "spi/colour/colour_conversion.h"
#include "spi/colour/row_conversion.h"
#include "spi/decode/picture_decoder.h"
#include "spi/decode/signature.h"
#include "spi/image/tiff_sample_reader.h"

#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// No single block libtiff asks for may be larger: its strip and tile
// buffers and tag arrays. A hostile directory claiming millions of strips
// then fails at once instead of taking memory it could never fill; an
// ordinary picture's largest block is one strip, and a single-strip 16-bit
// RGBA picture of 32 megapixels still fits.
const tmsize_t kMaxLibraryBlock = 256 * 1024 * 1024;

// Bands of at least this many rows between two reports to the progress hook.
const std::uint32_t kMinBandRows = 64;

// The file's bytes as libtiff reads them. Seeking past the end is allowed, as
// for a file; reading there gives nothing.
struct TiffSource {
    const unsigned char* data;
    std::size_t size;
    std::uint64_t at;
};

tmsize_t ReadSource(thandle_t handle, void* out, tmsize_t count)
{
    TiffSource* source = static_cast<TiffSource*>(handle);
    if (count <= 0 || source->at >= source->size)
        return 0;
    const std::uint64_t left = source->size - source->at;
    const std::uint64_t given = static_cast<std::uint64_t>(count) < left ? static_cast<std::uint64_t>(count) : left;
    std::memcpy(out, source->data + source->at, static_cast<std::size_t>(given));
    source->at += given;
    return static_cast<tmsize_t>(given);
}

// The file is only ever read.
tmsize_t WriteSource(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t SeekSource(thandle_t handle, toff_t offset, int whence)
{
    TiffSource* source = static_cast<TiffSource*>(handle);
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(source->at)
                              : whence == SEEK_END ? static_cast<std::int64_t>(source->size)
                                                   : -1;
    // Offsets come from the file: no real one reaches 2^62.
    const std::int64_t move = static_cast<std::int64_t>(offset);
    if (base < 0 || move > (INT64_C(1) << 62) || move < -(INT64_C(1) << 62) || base + move < 0)
        return static_cast<toff_t>(-1);
    source->at = static_cast<std::uint64_t>(base + move);
    return source->at;
}

int CloseSource(thandle_t)
{
    return 0;
}

toff_t SourceSize(thandle_t handle)
{
    return static_cast<const TiffSource*>(handle)->size;
}

// The bytes are already in memory: libtiff reads them as it reads a file it
// maps, which it only reads. Unmapped, libtiff 4.5.0 refuses uncompressed
// tiles that fill less than its read buffer ("Invalid tile byte count").
int MapSource(thandle_t handle, void** base, toff_t* size)
{
    const TiffSource* source = static_cast<const TiffSource*>(handle);
    *base = const_cast<unsigned char*>(source->data);
    *size = source->size;
    return 1;
}

void UnmapSource(thandle_t, void*, toff_t) {}

// libtiff writes its warnings and errors to the standard error unless told
// otherwise; it has nobody to tell inside a plug-in. Its handlers are
// process-wide (in this DLL's copy of the library), set once.
bool QuietLibrary()
{
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return true;
}

struct TiffTraits {
    using Handle = TIFF*;
    static Handle None() { return nullptr; }
    static void Close(Handle tiff) { TIFFClose(tiff); }
};

struct OpenOptionsTraits {
    using Handle = TIFFOpenOptions*;
    static Handle None() { return nullptr; }
    static void Close(Handle options) { TIFFOpenOptionsFree(options); }
};

// The first page, set up for libtiff's RGBA reader: every photometric kind,
// depth and layout it knows comes out as red, green, blue, alpha bytes. The
// reader is told that the rows are stored top-down, whatever the
// Orientation tag says; the tag is applied afterwards with the other
// formats' turns. Not copyable: libtiff holds the source's address.
class TiffPage {
public:
    TiffPage(const unsigned char* data, std::size_t size) : source_{data, size, 0} {}
    TiffPage(const TiffPage&) = delete;
    TiffPage& operator=(const TiffPage&) = delete;
    ~TiffPage()
    {
        if (begun_)
            TIFFRGBAImageEnd(&image_);
    }

    // 0, or 3 for a file libtiff cannot open or a page neither reader can
    // read, 4 when memory runs out or the picture is beyond the size limits.
    // The page goes to the sample reader when it is one that reads it,
    // otherwise to libtiff's RGBA reader.
    int Open()
    {
        [[maybe_unused]] static const bool quiet = QuietLibrary();
        const ScopedHandle<OpenOptionsTraits> options(TIFFOpenOptionsAlloc());
        if (!options)
            return SusieOutOfMemory;
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.Get(), kMaxLibraryBlock);
        tiff_.Reset(TIFFClientOpenExt("", "r", &source_, ReadSource, WriteSource, SeekSource, CloseSource, SourceSize,
                                      MapSource, UnmapSource, options.Get()));
        if (!tiff_)
            return SusieBrokenData;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        if (!TIFFGetField(tiff_.Get(), TIFFTAG_IMAGEWIDTH, &width) ||
            !TIFFGetField(tiff_.Get(), TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0)
            return SusieBrokenData;
        if (width > static_cast<std::uint32_t>(kMaxPictureSide) ||
            height > static_cast<std::uint32_t>(kMaxPictureSide) ||
            static_cast<long long>(width) * height > kMaxPicturePixels)
            return SusieOutOfMemory;
        width_ = width;
        height_ = height;
        std::uint16_t orientation = ORIENTATION_TOPLEFT;
        TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_ORIENTATION, &orientation);
        orientation_ = orientation >= 1 && orientation <= 8 ? orientation : 1;
        TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_BITSPERSAMPLE, &bits_);
        TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_SAMPLESPERPIXEL, &samples_per_pixel_);
        const int own = samples_.Begin(tiff_.Get(), width, height, static_cast<std::uint64_t>(kMaxLibraryBlock));
        if (own != TiffSampleReader::kNotMine) {
            if (own != SusieSuccess)
                return own;
            own_ = true;
            TIFFGetField(tiff_.Get(), TIFFTAG_PHOTOMETRIC, &photometric_);
            alpha_ = samples_.HasAlpha();
            premultiplied_ = samples_.Premultiplied();
            return SusieSuccess;
        }
        const bool straight = TellAlphaAsStored();
        char message[1024];
        if (!TIFFRGBAImageOK(tiff_.Get(), message) || !TIFFRGBAImageBegin(&image_, tiff_.Get(), 1, message))
            return SusieBrokenData;
        begun_ = true;
        image_.req_orientation = ORIENTATION_TOPLEFT;
        image_.orientation = ORIENTATION_TOPLEFT;
        photometric_ = image_.photometric;
        alpha_ = image_.alpha != 0;
        premultiplied_ = image_.alpha == EXTRASAMPLE_ASSOCALPHA && !straight;
        return SusieSuccess;
    }

    int Width() const { return static_cast<int>(width_); }
    int Height() const { return static_cast<int>(height_); }
    int Orientation() const { return orientation_; }
    bool HasAlpha() const { return alpha_; }
    bool Premultiplied() const { return premultiplied_; }

    // Rows to read at a time: whole strips or rows of tiles, so that none is
    // decoded twice.
    std::uint32_t BandRows() const
    {
        std::uint32_t unit = 0;
        if (own_)
            unit = samples_.UnitRows();
        else if (TIFFIsTiled(tiff_.Get()))
            TIFFGetField(tiff_.Get(), TIFFTAG_TILELENGTH, &unit);
        else
            TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_ROWSPERSTRIP, &unit);
        if (unit == 0 || unit >= height_)
            return height_;
        const std::uint32_t units = (kMinBandRows + unit - 1) / unit;
        return units > height_ / unit ? height_ : units * unit;
    }

    // Reads `rows` rows from `first` (a multiple of BandRows) into `pixels`
    // (4 bytes a pixel, red, green, blue, alpha, rows top-down). False when a
    // strip or tile fails.
    bool ReadBand(std::uint32_t first, std::uint32_t rows, unsigned char* pixels)
    {
        if (own_)
            return samples_.ReadBand(first, rows, pixels);
        image_.row_offset = static_cast<int>(first);
        // The reader writes each pixel as one 32-bit word, red in the low
        // byte: on this little-endian machine, the bytes red, green, blue,
        // alpha.
        return TIFFRGBAImageGet(&image_, reinterpret_cast<std::uint32_t*>(pixels), image_.width, rows) != 0;
    }

    // Whether the page is 8-bit RGB in interleaved strips, no extra sample:
    // what scanners and photo editors mostly write, and what the strips'
    // own decode gives as red, green, blue bytes with no reader between.
    // Not JPEG: libtiff's JPEG decode of a strip whose codestream has fewer
    // rows than the strip reports the whole strip done and leaves the rest
    // of the buffer as it was; its RGBA reader hands it a zeroed buffer.
    bool PlainRgbStrips() const
    {
        std::uint16_t planar = PLANARCONFIG_CONTIG;
        std::uint16_t compression = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_COMPRESSION, &compression);
        return !TIFFIsTiled(tiff_.Get()) && photometric_ == PHOTOMETRIC_RGB && bits_ == 8 && samples_per_pixel_ == 3 &&
               planar == PLANARCONFIG_CONTIG && !alpha_ && compression != COMPRESSION_JPEG &&
               compression != COMPRESSION_OJPEG;
    }

    // Whether the page is 8-bit CMYK in interleaved strips, no extra sample:
    // what a CMYK profile converts straight from the strips, where the
    // RGBA reader would have taken the plain ink sum already.
    bool PlainCmykStrips() const
    {
        std::uint16_t planar = PLANARCONFIG_CONTIG;
        std::uint16_t inks = INKSET_CMYK;
        TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_INKSET, &inks);
        return !TIFFIsTiled(tiff_.Get()) && photometric_ == PHOTOMETRIC_SEPARATED && bits_ == 8 &&
               samples_per_pixel_ == 4 && planar == PLANARCONFIG_CONTIG && inks == INKSET_CMYK;
    }

    // The ICC profile of the page's ICC tag, when it has one.
    void TakeProfile(ColourProfile* profile) const
    {
        std::uint32_t length = 0;
        void* bytes = nullptr;
        if (TIFFGetField(tiff_.Get(), TIFFTAG_ICCPROFILE, &length, &bytes) && bytes != nullptr)
            profile->Assign(static_cast<const unsigned char*>(bytes), length);
    }

    // Grey samples, which the band readers spread over red, green and blue.
    bool Grey() const { return photometric_ == PHOTOMETRIC_MINISBLACK || photometric_ == PHOTOMETRIC_MINISWHITE; }

    std::uint32_t RowsPerStrip() const
    {
        std::uint32_t rows = 0;
        TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_ROWSPERSTRIP, &rows);
        return rows == 0 || rows > height_ ? height_ : rows;
    }

    // Decodes the strip of PlainRgbStrips or PlainCmykStrips that starts at
    // row `first` and holds `rows` rows into `pixels`, its samples as stored.
    // False unless the strip gives them all.
    bool ReadStrip(std::uint32_t first, std::uint32_t rows, unsigned char* pixels)
    {
        const tmsize_t bytes = static_cast<tmsize_t>(static_cast<std::size_t>(rows) * width_ * samples_per_pixel_);
        return TIFFReadEncodedStrip(tiff_.Get(), first / RowsPerStrip(), pixels, bytes) == bytes;
    }

private:
    // The reader multiplies unassociated alpha into the colours, which could
    // not be undone without loss; told the alpha is associated, it hands the
    // stored colours over as they are, which is what the DIB wants. True when
    // the file's alpha was unassociated.
    bool TellAlphaAsStored()
    {
        std::uint16_t count = 0;
        const std::uint16_t* kinds = nullptr;
        if (!TIFFGetField(tiff_.Get(), TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0 ||
            kinds[0] != EXTRASAMPLE_UNASSALPHA)
            return false;
        std::uint16_t told[8] = {};
        if (count > 8)
            return false;
        std::memcpy(told, kinds, count * sizeof told[0]);
        told[0] = EXTRASAMPLE_ASSOCALPHA;
        return TIFFSetField(tiff_.Get(), TIFFTAG_EXTRASAMPLES, count, told) != 0;
    }

    TiffSource source_;
    ScopedHandle<TiffTraits> tiff_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint16_t bits_ = 1;
    std::uint16_t samples_per_pixel_ = 1;
    std::uint16_t photometric_ = 0;
    // Read through samples_ when own_, otherwise through libtiff's RGBA
    // reader, image_ (begun once begun_).
    TiffSampleReader samples_;
    bool own_ = false;
    TIFFRGBAImage image_ = {};
    bool begun_ = false;
    bool alpha_ = false;
    bool premultiplied_ = false;
    int orientation_ = 1;
};

// Associated alpha: each colour was multiplied by its alpha; divided back,
// rounded, within 0 to 255.
void UndoPremultiply(unsigned char* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        const unsigned alpha = pixels[3];
        if (alpha == 0 || alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c) {
            const unsigned colour = (pixels[c] * 255u + alpha / 2) / alpha;
            pixels[c] = static_cast<unsigned char>(colour > 255 ? 255 : colour);
        }
    }
}

// Writes `rows` decoded rows (`channels` bytes a pixel, red first, top-down)
// as the DIB rows of stored rows first, first + 1, ...: blue, green, red,
// bottom-up, the padding zero.
void WriteDibRows(const unsigned char* source, int channels, int width, int height, std::uint32_t first,
                  std::uint32_t rows, unsigned char* bits, std::size_t stride)
{
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    for (std::uint32_t r = 0; r < rows; ++r) {
        unsigned char* out = bits + (static_cast<std::size_t>(height) - 1 - first - r) * stride;
        const unsigned char* in = source + static_cast<std::size_t>(r) * width * channels;
        for (int x = 0; x < width; ++x, out += 3, in += channels) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        std::memset(out, 0, stride - row_bytes);
    }
}

// The lowest byte of the DIB block that rows first .. first + rows - 1 take.
const unsigned char* LowestByte(const unsigned char* bits, int height, std::uint32_t first, std::uint32_t rows,
                                std::size_t stride)
{
    return bits + (static_cast<std::size_t>(height) - first - rows) * stride;
}

// How one kind of page is read a band of rows at a time.
struct BandSource {
    int channels;
    // Rows in a band.
    std::uint32_t (TiffPage::*band_rows)() const;
    bool (TiffPage::*read)(std::uint32_t first, std::uint32_t rows, unsigned char* pixels);
    // Whether each band is zeroed first: a strip's codec may leave bytes
    // unwritten, which then show as black (no ink), never as stale memory.
    // The RGBA reader writes every pixel itself.
    bool zeroed;
};

// Red, green, blue, alpha through libtiff's RGBA reader: any page it knows.
const BandSource kReaderBands = {4, &TiffPage::BandRows, &TiffPage::ReadBand, false};
// A page that PlainRgbStrips: its strips' red, green, blue bytes.
const BandSource kRgbStrips = {3, &TiffPage::RowsPerStrip, &TiffPage::ReadStrip, true};
// A page that PlainCmykStrips: its strips' cyan, magenta, yellow, black bytes.
const BandSource kCmykStrips = {4, &TiffPage::RowsPerStrip, &TiffPage::ReadStrip, true};

// Reads the page's rows band by band through `source`, the band of stored
// row `first` into `pixels` + first * `row_step` (a step of 0 reuses one
// band's buffer), and hands each band to `store(band, first, rows)` before
// telling the progress hook.
template <typename Store>
int ReadBands(TiffPage* page, const BandSource& source, unsigned char* pixels, std::size_t row_step,
              const ProgressHook* progress, Store store)
{
    const std::uint32_t total = static_cast<std::uint32_t>(page->Height());
    const std::uint32_t band = (page->*source.band_rows)();
    const std::size_t row_bytes = static_cast<std::size_t>(page->Width()) * source.channels;
    int result = SusieSuccess;
    for (std::uint32_t row = 0; row < total && result == SusieSuccess; row += band) {
        const std::uint32_t rows = band < total - row ? band : total - row;
        unsigned char* const at = pixels + row * row_step;
        if (source.zeroed)
            std::memset(at, 0, rows * row_bytes);
        if (!(page->*source.read)(row, rows, at))
            return SusieBrokenData;
        store(static_cast<const unsigned char*>(at), row, rows);
        if (row + rows < total && ProgressStops(progress, static_cast<int>(row + rows)))
            result = SusieAborted;
    }
    return result;
}

// ReadBands through a buffer of one band.
template <typename Store>
int ReadBandsThroughBuffer(TiffPage* page, const BandSource& source, const ProgressHook* progress, Store store)
{
    unsigned char* const band =
        AllocatePixels(page->Width(), static_cast<int>((page->*source.band_rows)()), source.channels);
    if (band == nullptr)
        return SusieOutOfMemory;
    const int result = ReadBands(page, source, band, 0, progress, store);
    std::free(band);
    return result;
}

// An opaque page into the DIB: straight from its strips when it
// PlainRgbStrips, otherwise through the RGBA reader.
int DecodeToDib(TiffPage* page, const ProgressHook* progress, const WriteGate* gate, unsigned char* bits,
                std::size_t stride)
{
    const int width = page->Width();
    const int height = page->Height();
    const BandSource& source = page->PlainRgbStrips() ? kRgbStrips : kReaderBands;
    return ReadBandsThroughBuffer(page, source, progress,
                                  [&](const unsigned char* band, std::uint32_t first, std::uint32_t rows) {
                                      PassWriteGate(gate, LowestByte(bits, height, first, rows, stride));
                                      WriteDibRows(band, source.channels, width, height, first, rows, bits, stride);
                                  });
}

// A page that PlainCmykStrips, strip by strip through its CMYK profile:
// stored row r goes to first_row + r * step, in the conversion's layout.
int DecodeCmykStrips(TiffPage* page, const ColourConversion& conversion, unsigned char* first_row, std::ptrdiff_t step,
                     const ProgressHook* progress, const WriteGate* gate)
{
    const int width = page->Width();
    const std::size_t row_bytes = static_cast<std::size_t>(width) * kCmykStrips.channels;
    return ReadBandsThroughBuffer(
        page, kCmykStrips, progress, [&](const unsigned char* strip, std::uint32_t first, std::uint32_t rows) {
            // Rows go down the block when the step is negative (a DIB's).
            const std::uint32_t lowest = step < 0 ? first + rows - 1 : first;
            PassWriteGate(gate, first_row + static_cast<std::ptrdiff_t>(lowest) * step);
            for (std::uint32_t r = 0; r < rows; ++r)
                conversion.Convert(strip + r * row_bytes, first_row + static_cast<std::ptrdiff_t>(first + r) * step,
                                   width);
        });
}

// The conversion from the page's own CMYK profile, when it is a PlainCmykStrips
// page with one that lcms2 takes.
void PrepareCmyk(const TiffPage& page, PixelLayout to, ColourConversion* conversion)
{
    if (!page.PlainCmykStrips())
        return;
    ColourProfile profile;
    page.TakeProfile(&profile);
    conversion->Prepare(profile, PixelLayout::Cmyk, to);
}

// The page's profile turns the DIB's rows into sRGB, in place; a grey
// page's rows are grey spread over blue, green and red.
void ConvertDib(const TiffPage& page, unsigned char* bits, std::size_t stride)
{
    ColourProfile profile;
    page.TakeProfile(&profile);
    ColourConversion conversion;
    conversion.Prepare(profile, page.Grey() ? PixelLayout::GreyAsColour : PixelLayout::Bgr, PixelLayout::Bgr);
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(stride);
    RowConversion rows(conversion, bits, step, bits, step, page.Width(), page.Height());
    rows.RowsDecoded(page.Height());
}

}  // namespace

bool SniffTiff(const unsigned char* data, std::size_t size)
{
    return StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4) ||
           StartsWith(data, size, "II+\0", 4) || StartsWith(data, size, "MM\0+", 4);
}

int ReadTiffHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    TiffPage page(data, size);
    const int result = page.Open();
    if (result != SusieSuccess)
        return result;
    *header = {page.Width(), page.Height(), page.HasAlpha() ? 32 : 24, page.Orientation()};
    return SusieSuccess;
}

int DecodeTiff(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
               StoredPicture* picture)
{
    TiffPage page(data, size);
    int result = page.Open();
    if (result != SusieSuccess)
        return result;
    const int width = page.Width();
    const int height = page.Height();
    ColourConversion cmyk;
    if (profile != nullptr)
        PrepareCmyk(page, PixelLayout::Rgb, &cmyk);
    if (cmyk.Active()) {
        unsigned char* const rgb = AllocatePixels(width, height, 3);
        if (rgb == nullptr)
            return SusieOutOfMemory;
        result = DecodeCmykStrips(&page, cmyk, rgb, static_cast<std::ptrdiff_t>(width) * 3, progress, nullptr);
        if (result != SusieSuccess) {
            std::free(rgb);
            return result;
        }
        *picture = {rgb, width, height, 3};
        return SusieSuccess;
    }
    unsigned char* const pixels = AllocatePixels(width, height, 4);
    if (pixels == nullptr)
        return SusieOutOfMemory;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * kReaderBands.channels;
    result = ReadBands(&page, kReaderBands, pixels, row_bytes, progress,
                       [](const unsigned char*, std::uint32_t, std::uint32_t) {});
    if (result != SusieSuccess) {
        std::free(pixels);
        return result;
    }
    if (page.Premultiplied())
        UndoPremultiply(pixels, static_cast<std::size_t>(width) * height);
    if (profile != nullptr)
        page.TakeProfile(profile);
    *picture = {pixels, width, height, 4};
    return SusieSuccess;
}

int DecodeTiffToDib(const unsigned char* data, std::size_t size, bool colour, const ProgressHook* progress,
                    const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride)
{
    TiffPage page(data, size);
    int result = page.Open();
    if (result != SusieSuccess)
        return result;
    if (page.Width() != width || page.Height() != height || page.HasAlpha())
        return SusieBrokenData;
    ColourConversion cmyk;
    if (colour)
        PrepareCmyk(page, PixelLayout::Bgr, &cmyk);
    if (cmyk.Active()) {
        const std::ptrdiff_t step = -static_cast<std::ptrdiff_t>(stride);
        result = DecodeCmykStrips(&page, cmyk, bits + (height - 1) * stride, step, progress, gate);
        const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
        for (int row = 0; result == SusieSuccess && row < height && row_bytes < stride; ++row)
            std::memset(bits + row * stride + row_bytes, 0, stride - row_bytes);
        return result;
    }
    result = DecodeToDib(&page, progress, gate, bits, stride);
    if (result == SusieSuccess && colour)
        ConvertDib(page, bits, stride);
    return result;
}
