#ifndef MOSSFERN_SPI_COLOUR_ROW_CONVERSION_H
#define MOSSFERN_SPI_COLOUR_ROW_CONVERSION_H

#include "spi/colour/colour_conversion.h"

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// Runs a colour conversion over a picture's rows while they are still being
// decoded: worker threads take bands of rows as the decoder reports them
// done, so that the conversion costs little more than the decode on its own.
// lcms2 converts 8-bit RGB at 55 to 100 megapixels a second on one core
// (measured under Wine and natively, with and without other load), slower
// than libjpeg-turbo decodes (180), so four workers keep pace with the
// decoder and leave only the last band for after it. Small pictures are converted on the caller's
// thread, where a thread's start would cost more than the whole conversion.
// A waiting worker yields its core rather than sleeping on a condition
// variable: under Wine every wake of one is a round trip to the wineserver,
// and with a wake per group of decoded rows the conversion of a 12-megapixel
// JPEG was seen to take 550 ms instead of 50.
class RowConversion {
public:
    // Row r is read from in_first + r * in_step and written to out_first +
    // r * out_step, `width` pixels, for r from 0 to height - 1.
    RowConversion(const ColourConversion& conversion, const unsigned char* in_first, std::ptrdiff_t in_step,
                  unsigned char* out_first, std::ptrdiff_t out_step, int width, int height);
    // Finish, if it has not been called.
    ~RowConversion();
    RowConversion(const RowConversion&) = delete;
    RowConversion& operator=(const RowConversion&) = delete;

    // Rows 0 to rows - 1 are decoded and may be converted.
    void RowsDecoded(int rows);
    // No more rows come; returns once every decoded row is converted.
    void Finish();

private:
    void Work();
    void ConvertRows(int first, int end) const;

    const ColourConversion& conversion_;
    const unsigned char* in_first_;
    std::ptrdiff_t in_step_;
    unsigned char* out_first_;
    std::ptrdiff_t out_step_;
    int width_;
    int height_;

    std::atomic<int> decoded_{0};
    std::atomic<int> next_band_{0};
    std::atomic<bool> finished_{false};
    std::vector<std::thread> workers_;
};

#endif
