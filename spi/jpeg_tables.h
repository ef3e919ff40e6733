#pragma once

#include <cstddef>

// 1 when every Huffman table that a JPEG file defines (DHT segments, also
// those between the scans of a progressive file) holds at most the 256 codes
// a table has room for; 0 otherwise. The stb_image that Debian ships writes
// past its tables when the 16 code counts of a DHT add up to more than 256,
// so such files are refused before it sees them. Segments cut off by the end
// of the data are left to the decoder, which reports them. Reads no byte at
// or beyond data + size.
int JpegTablesFit(const unsigned char* data, std::size_t size);
