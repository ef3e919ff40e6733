/*
 * The constructor walks the input once and copies each field into its own malloc block; the
 * destructor frees the blocks, and Field only lends them out.
 */
#include "fuzz/fuzz_fields.h"

#include <cstdlib>
#include <cstring>

FuzzFields::FuzzFields(const std::uint8_t* data, std::size_t size, int count, std::size_t max_length)
    : count_(count < kMaxFields ? count : kMaxFields)
{
    std::size_t position = 0;
    for (int i = 0; i < count_; ++i) {
        std::size_t length = 0;
        while (position + length < size && data[position + length] != 0)
            ++length;
        const std::size_t kept = length < max_length ? length : max_length;
        fields_[i] = static_cast<char*>(std::malloc(kept + 1));
        if (fields_[i] != nullptr) {
            if (kept != 0)
                std::memcpy(fields_[i], data + position, kept);
            fields_[i][kept] = '\0';
        }
        // Steps by the full length, not the kept one, so a cut field's tail never becomes the next
        // field. The NUL is skipped only when one was found, which keeps position within size.
        position += length < size - position ? length + 1 : length;
    }
}

FuzzFields::~FuzzFields()
{
    for (int i = 0; i < count_; ++i)
        std::free(fields_[i]);
}

const char* FuzzFields::Field(int index) const
{
    return index >= 0 && index < count_ ? fields_[index] : nullptr;
}
