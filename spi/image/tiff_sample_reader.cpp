#include "spi/image/tiff_sample_reader.h"

#include "plugins/susie_result.h"

#include <cstdlib>
#include <cstring>

namespace {

// Bytes past the last unit that a read of up to 16 bits at the last bit of
// a row may touch.
const std::size_t kSpareBytes = 4;

// The bytes of `count` values of `bits` bits, whole bytes a row; 0 when
// that passes `limit`.
std::uint64_t PackedBytes(std::uint64_t count, unsigned bits, std::uint64_t limit)
{
    const std::uint64_t bytes = (count * bits + 7) / 8;
    return bytes > limit ? 0 : bytes;
}

// Sample i of the interleaved pixel at `pixel`.
template <typename Word>
unsigned LoadSample(const unsigned char* pixel, unsigned i)
{
    Word value;
    std::memcpy(&value, pixel + i * sizeof(Word), sizeof value);
    return value;
}

// Writes `count` interleaved pixels of `samples` samples each from `row` as
// red, green, blue, alpha: `colour(pixel, out)` sets the first three, the
// alpha is that sample's level (opaque when `alpha` is negative).
template <typename Word, typename Colour>
void WritePixels(const unsigned char* row, std::uint32_t count, unsigned samples, int alpha,
                 const unsigned char* levels, unsigned char* out, Colour colour)
{
    const std::size_t step = samples * sizeof(Word);
    for (std::uint32_t x = 0; x < count; ++x, row += step, out += 4) {
        unsigned char pixel[4];
        colour(row, pixel);
        pixel[3] = alpha < 0 ? 255 : levels[LoadSample<Word>(row, static_cast<unsigned>(alpha))];
        std::memcpy(out, pixel, 4);
    }
}

}  // namespace

void TiffSampleReader::BlockTraits::Close(Handle block)
{
    std::free(block);
}

int TiffSampleReader::Begin(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint64_t max_block)
{
    std::uint16_t photometric = 0;
    std::uint16_t bits = 0;
    std::uint16_t samples = 1;
    std::uint16_t format = SAMPLEFORMAT_UINT;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t inks = INKSET_CMYK;
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return kNotMine;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
    std::uint16_t extra_count = 0;
    const std::uint16_t* extra = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extra_count, &extra))
        extra_count = 0;
    const unsigned colours = photometric == PHOTOMETRIC_RGB                                 ? 3
                             : photometric == PHOTOMETRIC_SEPARATED && inks == INKSET_CMYK ? 4
                             : photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE ||
                                     photometric == PHOTOMETRIC_PALETTE
                                 ? 1
                                 : 0;
    if (colours == 0 || bits < 1 || bits > 16 || samples < colours || extra_count > samples ||
        (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID) || compression == COMPRESSION_OJPEG)
        return kNotMine;
    tiff_ = tiff;
    width_ = width;
    height_ = height;
    photometric_ = photometric;
    bits_ = bits;
    samples_ = samples;
    planar_ = planar == PLANARCONFIG_SEPARATE;
    // The first extra sample is the alpha when the file says so; one left
    // unspecified beside three colours or more is taken as associated
    // alpha, the RGBA reader's rule for files that say too little.
    alpha_ = 0;
    if (extra_count > 0 && samples > colours) {
        alpha_sample_ = samples - extra_count;
        if (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA)
            alpha_ = extra[0];
        else if (extra[0] == EXTRASAMPLE_UNSPECIFIED && samples > 3)
            alpha_ = EXTRASAMPLE_ASSOCALPHA;
        if (alpha_sample_ < colours)
            alpha_ = 0;
    }
    // Of planes, only those of the samples shown are decoded.
    planes_ = planar_ ? (alpha_ != 0 ? alpha_sample_ + 1 : colours) : 1;
    write_row_ = planar_       ? &TiffSampleReader::WriteRow
                 : bits == 8  ? &TiffSampleReader::WriteInterleavedRow<std::uint8_t>
                 : bits == 16 ? &TiffSampleReader::WriteInterleavedRow<std::uint16_t>
                              : &TiffSampleReader::WriteRow;

    tiled_ = TIFFIsTiled(tiff) != 0;
    if (tiled_) {
        if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &unit_width_) ||
            !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit_rows_) || unit_width_ == 0 || unit_rows_ == 0)
            return kNotMine;
    } else {
        unit_width_ = width;
        unit_rows_ = 0;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit_rows_);
        if (unit_rows_ == 0 || unit_rows_ > height)
            unit_rows_ = height;
    }
    const std::uint64_t row_bytes =
        PackedBytes(static_cast<std::uint64_t>(unit_width_) * (planar_ ? 1 : samples), bits, max_block);
    if (row_bytes == 0 || static_cast<std::uint64_t>(unit_rows_) > max_block / row_bytes)
        return SusieOutOfMemory;
    unit_row_stride_ = static_cast<std::size_t>(row_bytes);
    unit_bytes_ = unit_row_stride_ * unit_rows_;
    if (planes_ > max_block / unit_bytes_)
        return SusieOutOfMemory;
    units_.Reset(static_cast<unsigned char*>(std::malloc(unit_bytes_ * planes_ + kSpareBytes)));
    const unsigned top = (1u << bits) - 1;
    levels_.Reset(static_cast<unsigned char*>(std::malloc(top + 1)));
    if (!units_ || !levels_)
        return SusieOutOfMemory;
    for (unsigned v = 0; v <= top; ++v)
        levels_.Get()[v] = static_cast<unsigned char>((v * 255u + top / 2) / top);
    if (photometric == PHOTOMETRIC_PALETTE)
        return TakePalette(top + 1);
    return SusieSuccess;
}

int TiffSampleReader::TakePalette(unsigned entries)
{
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (!TIFFGetField(tiff_, TIFFTAG_COLORMAP, &red, &green, &blue))
        return SusieBrokenData;
    palette_.Reset(static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(entries) * 4)));
    if (!palette_)
        return SusieOutOfMemory;
    // Entries of 16 bits as the format has them; a map whose entries all
    // fit in 8 bits was written by a program that stored 8, as libtiff and
    // ImageMagick both take it.
    bool narrow = true;
    for (unsigned i = 0; i < entries && narrow; ++i)
        narrow = red[i] < 256 && green[i] < 256 && blue[i] < 256;
    const std::uint16_t* const maps[3] = {red, green, blue};
    for (unsigned i = 0; i < entries; ++i) {
        unsigned char* const entry = palette_.Get() + 4 * i;
        for (int c = 0; c < 3; ++c) {
            const unsigned v = maps[c][i];
            entry[c] = static_cast<unsigned char>(narrow ? v : (v * 255u + 32767u) / 65535u);
        }
        entry[3] = 255;
    }
    return SusieSuccess;
}

bool TiffSampleReader::ReadUnit(std::uint32_t top, std::uint32_t left)
{
    const std::uint32_t rows = unit_rows_ < height_ - top ? unit_rows_ : height_ - top;
    const tmsize_t wanted = static_cast<tmsize_t>(tiled_ ? unit_bytes_ : unit_row_stride_ * rows);
    // A codec may leave bytes unwritten (libtiff's JPEG decode of a strip
    // whose codestream holds fewer rows reports the whole strip done):
    // they show as zero samples, never as stale memory.
    std::memset(units_.Get(), 0, unit_bytes_ * planes_ + kSpareBytes);
    for (unsigned plane = 0; plane < planes_; ++plane) {
        unsigned char* const unit = units_.Get() + plane * unit_bytes_;
        const tmsize_t got = tiled_ ? TIFFReadEncodedTile(tiff_, TIFFComputeTile(tiff_, left, top, 0, plane), unit,
                                                          static_cast<tmsize_t>(unit_bytes_))
                                    : TIFFReadEncodedStrip(tiff_, TIFFComputeStrip(tiff_, top, plane), unit,
                                                           static_cast<tmsize_t>(unit_bytes_));
        if (got < wanted)
            return false;
    }
    return true;
}

unsigned TiffSampleReader::Sample(const unsigned char* row, std::uint32_t x, unsigned sample) const
{
    const std::size_t index = planar_ ? x : static_cast<std::size_t>(x) * samples_ + sample;
    if (planar_)
        row += sample * unit_bytes_;
    if (bits_ == 8)
        return row[index];
    if (bits_ == 16) {
        // libtiff hands 16-bit samples over in the machine's order.
        std::uint16_t value;
        std::memcpy(&value, row + 2 * index, 2);
        return value;
    }
    // Narrower and wider samples are one stream of bits, the first sample
    // in the highest bits.
    const std::size_t at = index * bits_;
    const unsigned char* const bytes = row + at / 8;
    const std::uint32_t window = (static_cast<std::uint32_t>(bytes[0]) << 16) | (bytes[1] << 8) | bytes[2];
    return (window >> (24 - at % 8 - bits_)) & ((1u << bits_) - 1);
}

void TiffSampleReader::WritePixel(const unsigned char* row, std::uint32_t x, unsigned char* out) const
{
    const unsigned char* const levels = levels_.Get();
    switch (photometric_) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: {
        const unsigned char level = levels[Sample(row, x, 0)];
        out[0] = out[1] = out[2] = photometric_ == PHOTOMETRIC_MINISWHITE ? 255 - level : level;
        break;
    }
    case PHOTOMETRIC_PALETTE:
        std::memcpy(out, palette_.Get() + 4 * Sample(row, x, 0), 3);
        break;
    case PHOTOMETRIC_RGB:
        for (unsigned c = 0; c < 3; ++c)
            out[c] = levels[Sample(row, x, c)];
        break;
    default: {
        // CMYK as the plain ink sum, as libtiff's RGBA reader shows it, from
        // the samples as stored: narrowed first, 16-bit inks would land 2
        // levels away.
        const std::uint64_t top = (1u << bits_) - 1;
        const std::uint64_t white = top - Sample(row, x, 3);
        for (unsigned c = 0; c < 3; ++c)
            out[c] = static_cast<unsigned char>(((top - Sample(row, x, c)) * white * 255 + top * top / 2) / (top * top));
        break;
    }
    }
    out[3] = alpha_ != 0 ? levels[Sample(row, x, alpha_sample_)] : 255;
}

void TiffSampleReader::WriteRow(const unsigned char* row, std::uint32_t count, unsigned char* out) const
{
    for (std::uint32_t x = 0; x < count; ++x, out += 4)
        WritePixel(row, x, out);
}

template <typename Word>
void TiffSampleReader::WriteInterleavedRow(const unsigned char* row, std::uint32_t count, unsigned char* out) const
{
    const unsigned char* const levels = levels_.Get();
    const unsigned char* const palette = palette_.Get();
    const int alpha = alpha_ != 0 ? static_cast<int>(alpha_sample_) : -1;
    const std::uint64_t top = (1u << bits_) - 1;
    switch (photometric_) {
    case PHOTOMETRIC_MINISBLACK:
        WritePixels<Word>(row, count, samples_, alpha, levels, out, [levels](const unsigned char* in, unsigned char* rgb) {
            rgb[0] = rgb[1] = rgb[2] = levels[LoadSample<Word>(in, 0)];
        });
        break;
    case PHOTOMETRIC_MINISWHITE:
        WritePixels<Word>(row, count, samples_, alpha, levels, out, [levels](const unsigned char* in, unsigned char* rgb) {
            rgb[0] = rgb[1] = rgb[2] = static_cast<unsigned char>(255 - levels[LoadSample<Word>(in, 0)]);
        });
        break;
    case PHOTOMETRIC_PALETTE:
        WritePixels<Word>(row, count, samples_, alpha, levels, out, [palette](const unsigned char* in, unsigned char* rgb) {
            std::memcpy(rgb, palette + 4 * LoadSample<Word>(in, 0), 4);
        });
        break;
    case PHOTOMETRIC_RGB:
        WritePixels<Word>(row, count, samples_, alpha, levels, out, [levels](const unsigned char* in, unsigned char* rgb) {
            rgb[0] = levels[LoadSample<Word>(in, 0)];
            rgb[1] = levels[LoadSample<Word>(in, 1)];
            rgb[2] = levels[LoadSample<Word>(in, 2)];
        });
        break;
    default:
        WritePixels<Word>(row, count, samples_, alpha, levels, out, [top](const unsigned char* in, unsigned char* rgb) {
            const std::uint64_t white = top - LoadSample<Word>(in, 3);
            for (unsigned c = 0; c < 3; ++c)
                rgb[c] = static_cast<unsigned char>(((top - LoadSample<Word>(in, c)) * white * 255 + top * top / 2) /
                                                    (top * top));
        });
        break;
    }
}

bool TiffSampleReader::ReadBand(std::uint32_t first, std::uint32_t rows, unsigned char* rgba)
{
    const std::uint32_t end = first + rows;
    // Each strip or tile is turned into pixels as soon as it is decoded,
    // while its bytes are still in the cache.
    for (std::uint32_t top = first; top < end; top += unit_rows_) {
        const std::uint32_t here = unit_rows_ < end - top ? unit_rows_ : end - top;
        for (std::uint32_t left = 0; left < width_; left += unit_width_) {
            if (!ReadUnit(top, left))
                return false;
            const std::uint32_t count = unit_width_ < width_ - left ? unit_width_ : width_ - left;
            for (std::uint32_t r = 0; r < here; ++r)
                (this->*write_row_)(units_.Get() + r * unit_row_stride_, count,
                                    rgba + ((static_cast<std::size_t>(top - first) + r) * width_ + left) * 4);
        }
    }
    return true;
}
