#pragma once

#include <cstddef>

// 1 unless a chunk of a PNG file claims more bytes than the file holds; 0
// then. stb_image grows its buffer for an IDAT chunk to the length the chunk
// claims before it reads a byte, so a file of a hundred bytes whose chunk
// says 2 GiB would have it ask for 2 GiB; such a file is cut short or broken
// and is refused before stb_image sees it. The walk stops at IEND. Reads no
// byte at or beyond data + size.
int PngChunksFit(const unsigned char* data, std::size_t size);
