#ifndef MOSSFERN_SPI_COLOUR_COLOUR_CONVERSION_H
#define MOSSFERN_SPI_COLOUR_COLOUR_CONVERSION_H

#include "spi/colour/colour_profile.h"

#include <memory>

// The shared colour step of the bundled plug-in: pixels described by a
// picture's embedded ICC profile become sRGB (IEC 61966-2.1) through lcms2,
// with the perceptual intent, as lcms2's own tools do by default.

// How a row's pixels lie in memory, one byte a sample unless named 16.
enum class PixelLayout {
    Grey,
    GreyAlpha,
    Grey16,  // 16-bit samples in the host's order
    GreyAlpha16,
    Rgb,
    Rgba,
    Bgr,  // a 24-bit DIB's order
    GreyAsColour,  // grey spread over three equal bytes (a DIB's, or red, green, blue): the first is read
    GreyAsColourAlpha,  // the same and alpha, which a conversion in place leaves as it is
    Cmyk,  // ink amounts, 0 no ink
    InvertedCmyk,  // 255 no ink, as Adobe's programs store CMYK in JPEG
};

struct ColourTransform;

// One picture's conversion: the transform for its profile and layouts, taken
// from a process-wide cache that builds each one once per distinct profile
// (by content) and pair of layouts, and keeps it alive while a picture uses
// it. Nothing is prepared, and the picture is shown as stored, when there is
// nothing to do (no profile, or one whose colours are sRGB's, recognised by
// what the profile holds, not by its name) or nothing sound to do (a profile
// of another colour space than the pixels', or one that lcms2 refuses as
// malformed). Safe to use from several threads at once.
class ColourConversion {
public:
    void Prepare(const ColourProfile& profile, PixelLayout from, PixelLayout to);
    bool Active() const { return transform_ != nullptr; }
    // `pixels` pixels from `in` (laid out as `from`) to `out` (as `to`); the
    // two may be the same row when both layouts take as many bytes a pixel.
    void Convert(const unsigned char* in, unsigned char* out, int pixels) const;

private:
    std::shared_ptr<const ColourTransform> transform_;
};

// Bytes a pixel of the layout.
int LayoutBytes(PixelLayout layout);

// How many distinct (profile, layouts) decisions the cache has made since the
// process started, transforms and "nothing to do" alike: a second picture
// with the same profile adds none.
int ColourDecisionsMade();

#endif
