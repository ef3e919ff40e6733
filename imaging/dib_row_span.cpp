#include "imaging/dib_row_span.h"

#include "imaging/dib_info.h"

namespace {

constexpr std::size_t kHeightOffset = 8;

}  // namespace

int SpanOfDibRows(const void* info, std::size_t info_size, std::int32_t first_row, std::int32_t rows,
                  DibRowSpan& span)
{
    const DibInfo dib = ReadDibInfo(info, info_size);
    const std::int64_t stride = DibStride(dib.width, dib.bit_count);
    if (dib.width <= 0 || dib.height <= 0 || stride == 0)
        return 0;
    if (first_row < 0 || rows <= 0 || rows > dib.height - first_row)
        return 0;
    span.offset = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(first_row);
    span.size = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(rows);
    return 1;
}

void SetDibHeight(void* info, std::size_t info_size, std::int32_t height)
{
    if (info == nullptr || info_size < kHeightOffset + 4)
        return;
    const std::uint32_t value = static_cast<std::uint32_t>(height);
    unsigned char* const field = static_cast<unsigned char*>(info) + kHeightOffset;
    for (int i = 0; i < 4; ++i)
        field[i] = static_cast<unsigned char>(value >> (8 * i));
}
