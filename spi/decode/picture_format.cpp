/*
 * Asks each row's sniff in table order and stops at the first match; null data matches no row and
 * reaches no sniff.
 */
#include "spi/decode/picture_format.h"

const PictureFormat* SniffPictureFormat(const PictureFormatTable& formats, const unsigned char* data, std::size_t size)
{
    if (data == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < formats.count; ++i) {
        if (formats.rows[i].sniff(data, size))
            return &formats.rows[i];
    }
    return nullptr;
}
