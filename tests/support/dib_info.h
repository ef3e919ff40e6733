#ifndef MOSSFERN_TESTS_SUPPORT_DIB_INFO_H
#define MOSSFERN_TESTS_SUPPORT_DIB_INFO_H

#include <cstdint>
#include <cstring>
#include <vector>

// A DIB's info block of exactly the 40-byte header and the given colour table
// words, so that the sanitizers see any read beyond it: width, height (rows
// bottom-up when positive), one plane, the bit count and the compression.
inline std::vector<std::uint8_t> MakeDibInfo(int width, int height, int bit_count,
                                             const std::vector<std::uint32_t>& table = {},
                                             std::uint32_t compression = 0)
{
    std::vector<std::uint8_t> info(40 + 4 * table.size());
    const std::uint32_t header_size = 40;
    const std::uint16_t planes = 1;
    const std::uint16_t bits = static_cast<std::uint16_t>(bit_count);
    std::memcpy(&info[0], &header_size, 4);
    std::memcpy(&info[4], &width, 4);
    std::memcpy(&info[8], &height, 4);
    std::memcpy(&info[12], &planes, 2);
    std::memcpy(&info[14], &bits, 2);
    std::memcpy(&info[16], &compression, 4);
    if (!table.empty())
        std::memcpy(&info[40], table.data(), 4 * table.size());
    return info;
}

#endif
