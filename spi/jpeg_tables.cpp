#include "spi/jpeg_tables.h"

namespace {

const unsigned kDefineHuffmanTables = 0xC4;
const unsigned kStartOfScan = 0xDA;
const unsigned kEndOfImage = 0xD9;

bool IsStandalone(unsigned marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// A DHT segment's body is a run of tables, each: one byte of class and
// number, 16 bytes counting the codes of each length 1 to 16, then that many
// code values. The check reads the tables as stb_image does: table after
// table while the segment's length is not used up, reading on past the end
// of the segment if its length is wrong (bytes past the data count as 0).
bool TablesFit(const unsigned char* data, std::size_t size, std::size_t at, std::size_t body_size)
{
    long long left = static_cast<long long>(body_size);
    while (left > 0) {
        std::size_t codes = 0;
        for (std::size_t length = 1; length <= 16; ++length) {
            if (at + length < size)
                codes += data[at + length];
        }
        if (codes > 256)
            return false;
        left -= 17 + static_cast<long long>(codes);
        at += 17 + codes;
    }
    return true;
}

// From just after a scan's header to the next marker: inside entropy-coded
// data FF is followed by 00 (a stuffed byte) or by a restart marker D0-D7,
// and stb_image takes any number of FF fill bytes before either.
std::size_t SkipEntropyCodedData(const unsigned char* data, std::size_t size, std::size_t at)
{
    while (at + 1 < size) {
        if (data[at] != 0xFF) {
            ++at;
            continue;
        }
        std::size_t next = at + 1;
        while (next < size && data[next] == 0xFF)
            ++next;
        if (next < size && data[next] != 0x00 && !(data[next] >= 0xD0 && data[next] <= 0xD7))
            return at;
        at = next;
    }
    return size;
}

}  // namespace

// Segments: a marker FF xx (FF fill bytes may come first), then, for all but
// the standalone markers, a big-endian 16-bit length that counts itself.
int JpegTablesFit(const unsigned char* data, std::size_t size)
{
    if (data == nullptr || size < 2)
        return 1;
    std::size_t at = 2;  // after SOI
    while (at < size) {
        // stb_image looks past stray bytes between segments for the next
        // marker, so the check does too.
        if (data[at] != 0xFF) {
            ++at;
            continue;
        }
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return 1;
        const unsigned marker = data[at++];
        if (marker == kEndOfImage)
            return 1;
        if (IsStandalone(marker))
            continue;
        if (size - at < 2)
            return 1;
        const std::size_t length = static_cast<std::size_t>(data[at] << 8 | data[at + 1]);
        if (length < 2)
            return 1;
        if (marker == kDefineHuffmanTables && !TablesFit(data, size, at + 2, length - 2))
            return 0;
        if (length > size - at)
            return 1;
        at += length;
        if (marker == kStartOfScan)
            at = SkipEntropyCodedData(data, size, at);
    }
    return 1;
}
