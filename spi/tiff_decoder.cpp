#include "spi/tiff_decoder.h"

#include "common/scoped_handle.h"
#include "plugins/susie_result.h"
#include "spi/signature.h"

#include <tiffio.h>

#include <climits>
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

// libtiff maps nothing: the "m" mode flag keeps it from asking, and these
// say no if it did. Its decoders work on their own copies of the strips.
int MapSource(thandle_t, void**, toff_t*)
{
    return 0;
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

    // 0, or 3 for a file libtiff cannot open or a page its reader cannot
    // read, 4 when memory runs out or a side is beyond an int.
    int Open()
    {
        [[maybe_unused]] static const bool quiet = QuietLibrary();
        const ScopedHandle<OpenOptionsTraits> options(TIFFOpenOptionsAlloc());
        if (!options)
            return SusieOutOfMemory;
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.Get(), kMaxLibraryBlock);
        tiff_.Reset(TIFFClientOpenExt("", "rm", &source_, ReadSource, WriteSource, SeekSource, CloseSource, SourceSize,
                                      MapSource, UnmapSource, options.Get()));
        if (!tiff_)
            return SusieBrokenData;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        if (!TIFFGetField(tiff_.Get(), TIFFTAG_IMAGEWIDTH, &width) ||
            !TIFFGetField(tiff_.Get(), TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0)
            return SusieBrokenData;
        if (width > INT_MAX || height > INT_MAX)
            return SusieOutOfMemory;
        std::uint16_t orientation = ORIENTATION_TOPLEFT;
        TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_ORIENTATION, &orientation);
        orientation_ = orientation >= 1 && orientation <= 8 ? orientation : 1;
        const bool straight = TellAlphaAsStored();
        char message[1024];
        if (!TIFFRGBAImageOK(tiff_.Get(), message) || !TIFFRGBAImageBegin(&image_, tiff_.Get(), 1, message))
            return SusieBrokenData;
        begun_ = true;
        image_.req_orientation = ORIENTATION_TOPLEFT;
        image_.orientation = ORIENTATION_TOPLEFT;
        premultiplied_ = image_.alpha == EXTRASAMPLE_ASSOCALPHA && !straight;
        return SusieSuccess;
    }

    int Width() const { return static_cast<int>(image_.width); }
    int Height() const { return static_cast<int>(image_.height); }
    int Orientation() const { return orientation_; }
    bool HasAlpha() const { return image_.alpha != 0; }
    bool Premultiplied() const { return premultiplied_; }

    // Rows to read at a time: whole strips or rows of tiles, so that none is
    // decoded twice.
    std::uint32_t BandRows() const
    {
        std::uint32_t unit = 0;
        if (TIFFIsTiled(tiff_.Get()))
            TIFFGetField(tiff_.Get(), TIFFTAG_TILELENGTH, &unit);
        else
            TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_ROWSPERSTRIP, &unit);
        if (unit == 0 || unit >= image_.height)
            return image_.height;
        const std::uint32_t units = (kMinBandRows + unit - 1) / unit;
        return units > image_.height / unit ? image_.height : units * unit;
    }

    // Reads `rows` rows from `first` into `pixels` (4 bytes a pixel, rows
    // top-down). False when a strip or tile fails.
    bool ReadBand(std::uint32_t first, std::uint32_t rows, unsigned char* pixels)
    {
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
        return !TIFFIsTiled(tiff_.Get()) && image_.photometric == PHOTOMETRIC_RGB && image_.bitspersample == 8 &&
               image_.samplesperpixel == 3 && planar == PLANARCONFIG_CONTIG && image_.alpha == 0 &&
               compression != COMPRESSION_JPEG && compression != COMPRESSION_OJPEG;
    }

    std::uint32_t RowsPerStrip() const
    {
        std::uint32_t rows = 0;
        TIFFGetFieldDefaulted(tiff_.Get(), TIFFTAG_ROWSPERSTRIP, &rows);
        return rows == 0 || rows > image_.height ? image_.height : rows;
    }

    // Decodes strip `strip` of PlainRgbStrips into `pixels`, which holds
    // `bytes`. False unless the strip gives them all.
    bool ReadRgbStrip(std::uint32_t strip, unsigned char* pixels, tmsize_t bytes)
    {
        return TIFFReadEncodedStrip(tiff_.Get(), strip, pixels, bytes) == bytes;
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
    TIFFRGBAImage image_ = {};
    bool begun_ = false;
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

// A page that PlainRgbStrips, strip by strip into the DIB.
int DecodeRgbStripsToDib(TiffPage* page, const ProgressHook* progress, const WriteGate* gate, unsigned char* bits,
                         std::size_t stride)
{
    const int width = page->Width();
    const int height = page->Height();
    const std::uint32_t strip_rows = page->RowsPerStrip();
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    unsigned char* const strip = AllocatePixels(width, static_cast<int>(strip_rows), 3);
    if (strip == nullptr)
        return SusieOutOfMemory;
    // Whatever a codec leaves unwritten shows as black, never as stale memory.
    std::memset(strip, 0, strip_rows * row_bytes);
    const std::uint32_t total = static_cast<std::uint32_t>(height);
    int result = SusieSuccess;
    for (std::uint32_t row = 0, index = 0; row < total && result == SusieSuccess; row += strip_rows, ++index) {
        const std::uint32_t rows = strip_rows < total - row ? strip_rows : total - row;
        if (!page->ReadRgbStrip(index, strip, static_cast<tmsize_t>(rows * row_bytes))) {
            result = SusieBrokenData;
            break;
        }
        PassWriteGate(gate, LowestByte(bits, height, row, rows, stride));
        WriteDibRows(strip, 3, width, height, row, rows, bits, stride);
        if (row + rows < total && ProgressStops(progress, static_cast<int>(row + rows)))
            result = SusieAborted;
    }
    std::free(strip);
    return result;
}

// Any other opaque page, band by band through the RGBA reader into the DIB.
int DecodeBandsToDib(TiffPage* page, const ProgressHook* progress, const WriteGate* gate, unsigned char* bits,
                     std::size_t stride)
{
    const int width = page->Width();
    const int height = page->Height();
    const std::uint32_t band = page->BandRows();
    unsigned char* const pixels = AllocatePixels(width, static_cast<int>(band), 4);
    if (pixels == nullptr)
        return SusieOutOfMemory;
    const std::uint32_t total = static_cast<std::uint32_t>(height);
    int result = SusieSuccess;
    for (std::uint32_t row = 0; row < total && result == SusieSuccess; row += band) {
        const std::uint32_t rows = band < total - row ? band : total - row;
        if (!page->ReadBand(row, rows, pixels)) {
            result = SusieBrokenData;
            break;
        }
        PassWriteGate(gate, LowestByte(bits, height, row, rows, stride));
        WriteDibRows(pixels, 4, width, height, row, rows, bits, stride);
        if (row + rows < total && ProgressStops(progress, static_cast<int>(row + rows)))
            result = SusieAborted;
    }
    std::free(pixels);
    return result;
}

}  // namespace

bool SniffTiff(const unsigned char* data, std::size_t size)
{
    return StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4);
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

int DecodeTiff(const unsigned char* data, std::size_t size, const ProgressHook* progress, StoredPicture* picture)
{
    TiffPage page(data, size);
    int result = page.Open();
    if (result != SusieSuccess)
        return result;
    const int width = page.Width();
    const int height = page.Height();
    unsigned char* const pixels = AllocatePixels(width, height, 4);
    if (pixels == nullptr)
        return SusieOutOfMemory;
    const std::uint32_t band = page.BandRows();
    const std::uint32_t total = static_cast<std::uint32_t>(height);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    for (std::uint32_t row = 0; row < total && result == SusieSuccess; row += band) {
        const std::uint32_t rows = band < total - row ? band : total - row;
        if (!page.ReadBand(row, rows, pixels + row * row_bytes))
            result = SusieBrokenData;
        else if (row + rows < total && ProgressStops(progress, static_cast<int>(row + rows)))
            result = SusieAborted;
    }
    if (result != SusieSuccess) {
        std::free(pixels);
        return result;
    }
    if (page.Premultiplied())
        UndoPremultiply(pixels, static_cast<std::size_t>(width) * height);
    *picture = {pixels, width, height, 4};
    return SusieSuccess;
}

int DecodeTiffToDib(const unsigned char* data, std::size_t size, const ProgressHook* progress, const WriteGate* gate,
                    int width, int height, unsigned char* bits, std::size_t stride)
{
    TiffPage page(data, size);
    const int result = page.Open();
    if (result != SusieSuccess)
        return result;
    if (page.Width() != width || page.Height() != height || page.HasAlpha())
        return SusieBrokenData;
    return page.PlainRgbStrips() ? DecodeRgbStripsToDib(&page, progress, gate, bits, stride)
                                 : DecodeBandsToDib(&page, progress, gate, bits, stride);
}
