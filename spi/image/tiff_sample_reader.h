#ifndef MOSSFERN_SPI_IMAGE_TIFF_SAMPLE_READER_H
#define MOSSFERN_SPI_IMAGE_TIFF_SAMPLE_READER_H

#include "common/scoped_handle.h"

#include <tiffio.h>

#include <cstddef>
#include <cstdint>

// A TIFF page of unsigned grey (min-is-black or min-is-white), palette, RGB
// or CMYK samples of any depth from 1 to 16 bits, in strips or tiles,
// interleaved or planar, with any compression libtiff decodes but old-style
// JPEG: its strips or tiles as libtiff decodes them, turned here into red,
// green, blue, alpha bytes. libtiff's RGBA reader takes only 1, 2, 4, 8 and
// 16 bits, no alpha under 8 bits of grey or palette, and drops the alpha of
// grey and palette pages; the pages this does not read (YCbCr, CIE Lab,
// LogLuv, old-style JPEG, signed or floating samples) are left to it.
class TiffSampleReader {
public:
    // What Begin answers for a page left to the RGBA reader.
    static const int kNotMine = -1;

    // Sets the reader up for the page: 0, kNotMine, 3 for a palette page
    // without its map, 4 when memory runs out or one strip or tile (its
    // planes together) would take more than `max_block` bytes. `tiff` stays the caller's and
    // must outlive the reader.
    int Begin(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint64_t max_block);

    bool HasAlpha() const { return alpha_ != 0; }
    // Whether the colours are stored multiplied by the alpha.
    bool Premultiplied() const { return alpha_ == EXTRASAMPLE_ASSOCALPHA; }

    // Rows of a strip or of a row of tiles: every band read starts at a
    // multiple of them.
    std::uint32_t UnitRows() const { return unit_rows_; }

    // Reads `rows` rows from `first` (a multiple of UnitRows) into `rgba`,
    // 4 bytes a pixel, rows top-down. False when a strip or tile fails to
    // decode.
    bool ReadBand(std::uint32_t first, std::uint32_t rows, unsigned char* rgba);

private:
    struct BlockTraits {
        using Handle = unsigned char*;
        static Handle None() { return nullptr; }
        static void Close(Handle block);
    };

    int TakePalette(unsigned entries);
    // Decodes every plane of the strip or tile whose top left pixel is
    // (left, top).
    bool ReadUnit(std::uint32_t top, std::uint32_t left);
    // The sample `sample` of pixel x of a strip's or tile's `row` (in the
    // first plane).
    unsigned Sample(const unsigned char* row, std::uint32_t x, unsigned sample) const;
    void WritePixel(const unsigned char* row, std::uint32_t x, unsigned char* out) const;
    // The first `count` pixels of a strip's or tile's `row` as red, green,
    // blue, alpha: any layout, and interleaved 8- or 16-bit samples (libtiff
    // hands 16-bit ones over in the machine's order) at speed.
    void WriteRow(const unsigned char* row, std::uint32_t count, unsigned char* out) const;
    template <typename Word>
    void WriteInterleavedRow(const unsigned char* row, std::uint32_t count, unsigned char* out) const;

    TIFF* tiff_ = nullptr;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint16_t photometric_ = 0;
    unsigned bits_ = 0;
    unsigned samples_ = 0;  // a pixel's, extra samples included
    unsigned alpha_sample_ = 0;
    std::uint16_t alpha_ = 0;  // EXTRASAMPLE_ASSOCALPHA, EXTRASAMPLE_UNASSALPHA or none
    bool tiled_ = false;
    bool planar_ = false;
    // WriteRow, or WriteInterleavedRow where the layout allows.
    void (TiffSampleReader::*write_row_)(const unsigned char*, std::uint32_t, unsigned char*) const =
        &TiffSampleReader::WriteRow;
    unsigned planes_ = 1;  // decoded: the first ones, when planar
    std::uint32_t unit_width_ = 0;
    std::uint32_t unit_rows_ = 0;
    std::size_t unit_bytes_ = 0;
    std::size_t unit_row_stride_ = 0;  // bytes of one row of one strip or tile of one plane
    // The 8-bit level of every value a sample can hold, rounded; the
    // palette's red, green, blue and an opaque alpha, 4 bytes an entry (one
    // store a pixel).
    ScopedHandle<BlockTraits> levels_;
    ScopedHandle<BlockTraits> palette_;
    // The decoded strip or tile, plane by plane, with spare zero bytes after
    // the last for the widest read.
    ScopedHandle<BlockTraits> units_;
};

#endif
