#ifndef MOSSFERN_FUZZ_FUZZ_FIELDS_H
#define MOSSFERN_FUZZ_FUZZ_FIELDS_H

#include <cstddef>
#include <cstdint>

// A fuzz input cut into NUL-terminated strings at its NUL bytes (the one byte
// that no C string can hold), each string in a heap block of exactly its
// length + 1, so a read past a string's NUL is an AddressSanitizer report.
// Missing fields are empty; each is cut to `max_length` bytes, the size its
// real source allows (1023 for a settings field).
class FuzzFields {
public:
    FuzzFields(const std::uint8_t* data, std::size_t size, int count, std::size_t max_length);
    ~FuzzFields();
    FuzzFields(const FuzzFields&) = delete;
    FuzzFields& operator=(const FuzzFields&) = delete;

    // Null only when memory ran out.
    const char* Field(int index) const;

private:
    static constexpr int kMaxFields = 8;
    char* fields_[kMaxFields] = {};
    int count_ = 0;
};

#endif
