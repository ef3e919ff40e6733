#ifndef MOSSFERN_IMAGING_DIB_ROW_SPAN_H
#define MOSSFERN_IMAGING_DIB_ROW_SPAN_H

#include <cstddef>
#include <cstdint>

// Where some whole rows of a DIB lie in its pixel block. A picture the
// decoding host holds is mapped into the saver a few rows at a time: of a
// picture larger than the screens only the rows that can be seen, so that
// its full size never sits in the saver's address space.
struct DibRowSpan {
    std::uint64_t offset;  // from the start of the pixel block
    std::uint64_t size;
};

// The span of rows first_row .. first_row + rows - 1, counted from the
// bottom as a DIB's rows lie in memory: 1, or 0 when the header's size or
// depth reads no pixels (ReadDibSource's DibNoPixels) or those rows are not
// all inside the picture.
int SpanOfDibRows(const void* info, std::size_t info_size, std::int32_t first_row, std::int32_t rows,
                  DibRowSpan& span);

// Rewrites the height in a copy of a BITMAPINFO block, so that rows mapped
// on their own read as a DIB of their own. A block too short to hold the
// field is left alone (ReadDibInfo reads its height as 0).
void SetDibHeight(void* info, std::size_t info_size, std::int32_t height);

#endif
