#ifndef MOSSFERN_FUZZ_EXACT_COPY_H
#define MOSSFERN_FUZZ_EXACT_COPY_H

#include <cstddef>
#include <cstdint>

// A heap copy of exactly `size` bytes (a block of one byte when size is 0, so
// the pointer is real), so that a parser reading one byte past its input is an
// AddressSanitizer report. Free it with std::free; nullptr when memory ran out.
unsigned char* ExactCopy(const std::uint8_t* bytes, std::size_t size);

#endif
