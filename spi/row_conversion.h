#ifndef MOSSFERN_SPI_ROW_CONVERSION_H
#define MOSSFERN_SPI_ROW_CONVERSION_H

#include "spi/colour_conversion.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

// Runs a colour conversion over a picture's rows while they are still being
// decoded: worker threads take bands of rows as the decoder reports them
// done, so that the conversion costs little more than the decode on its own.
// lcms2 converts 8-bit RGB at about 100 megapixels a second on one core
// (measured under Wine and natively), a little slower than libjpeg-turbo
// decodes, so three workers keep pace with the decoder and leave only the
// last band for after it. Small pictures are converted on the caller's
// thread, where a thread's start would cost more than the whole conversion.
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

    std::mutex mutex_;
    std::condition_variable decoded_more_;
    int decoded_ = 0;
    int next_band_ = 0;
    bool finished_ = false;
    std::vector<std::thread> workers_;
};

#endif
