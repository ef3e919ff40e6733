#ifndef MOSSFERN_SPI_COLOUR_COLOUR_PROFILE_H
#define MOSSFERN_SPI_COLOUR_COLOUR_PROFILE_H

#include <cstddef>

// The ICC profile a picture carries, as its decoder found it: the profile's
// bytes, owned, or nothing. Decoders hand it to the shared colour step
// (spi/colour/colour_conversion.h), which judges what the bytes hold.
class ColourProfile {
public:
    ColourProfile() = default;
    ~ColourProfile();
    ColourProfile(const ColourProfile&) = delete;
    ColourProfile& operator=(const ColourProfile&) = delete;

    // Holds a copy of `size` bytes. False, holding nothing, for no bytes, a
    // size beyond kMaxColourProfileSize or when memory runs out.
    bool Assign(const unsigned char* bytes, std::size_t size);
    // Takes over a block from std::malloc (freed at once when it is too large).
    void Adopt(unsigned char* bytes, std::size_t size);
    // Holds the `size` bytes that `fill(unsigned char* bytes)` writes, for a
    // library that copies its profile out. False, holding nothing, when fill
    // returns false, and as Assign.
    template <typename FillBytes>
    bool Fill(std::size_t size, FillBytes fill)
    {
        unsigned char* const bytes = Reserve(size);
        if (bytes == nullptr)
            return false;
        if (!fill(bytes)) {
            Clear();
            return false;
        }
        return true;
    }
    void Clear();

    const unsigned char* Data() const { return bytes_; }
    std::size_t Size() const { return size_; }
    bool Empty() const { return bytes_ == nullptr; }

private:
    // Holds a fresh block of `size` bytes, or nothing (and gives none) as
    // Assign.
    unsigned char* Reserve(std::size_t size);

    unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
};

// Camera and display profiles hold a few kilobytes, the largest printer
// profiles a few megabytes; anything larger is no profile a picture needs.
const std::size_t kMaxColourProfileSize = 8u << 20;

#endif
