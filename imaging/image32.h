#ifndef MOSSFERN_IMAGING_IMAGE32_H
#define MOSSFERN_IMAGING_IMAGE32_H

#include <cstdint>

// A picture as one block of 32-bit pixels: bytes blue, green, red, alpha
// (0xAARRGGBB read as a little-endian word), alpha 255 opaque. Rows follow
// DIB order, row 0 being the bottom line, and have no padding: row r starts
// at pixel r x width.
class Image32 {
public:
    Image32();
    Image32(int width, int height);
    Image32(const Image32&) = delete;
    Image32& operator=(const Image32&) = delete;
    virtual ~Image32();

    // Empties the fields without freeing anything.
    virtual void Reset();
    // Frees the block; width and height keep their values.
    virtual void Release();
    // Gives the image a block of width x height pixels with undefined
    // contents: a new one, or the one it has when that holds exactly as many
    // pixels. A width or height of 0 or less gives an image of that size
    // with no block, since there is no pixel to hold. Returns 0, leaving the
    // image empty, when the block would be too large or cannot be had;
    // else 1.
    virtual int Create(int width, int height);

    // Writes value into the part of the rectangle that lies in the image;
    // (x, y) is the rectangle's first pixel, column x of row y.
    void FillRect(std::uint32_t value, int x, int y, int width, int height);

    std::int32_t width;
    std::int32_t height;
    std::uint32_t* pixels;
};

// A rectangle of pixels: first column, first row and size.
struct FillArea {
    int x;
    int y;
    int width;
    int height;
};

// Cuts the area to its intersection with an image of image_width x
// image_height pixels. Returns 1 when some pixel is left, else 0.
int ClipFillRect(int image_width, int image_height, FillArea& area);

#endif
