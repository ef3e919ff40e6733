#ifndef MOSSFERN_SPI_IMAGE_TIFF_DECODER_H
#define MOSSFERN_SPI_IMAGE_TIFF_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// TIFF through libtiff, classic or BigTIFF: the first page, in strips or
// tiles, planar or interleaved. Grey (min-is-black and min-is-white),
// palette, RGB and CMYK of any depth from 1 to 16 bits a sample (narrowed to
// 8 by rounding; CMYK as the plain ink sum) go through TiffSampleReader,
// uncompressed or with any codec libtiff has here (LZW, PackBits, Deflate,
// JPEG, CCITT); the rest that libtiff's RGBA reader takes (YCbCr of any
// subsampling, JPEG of YCbCr, old-style JPEG, CIE Lab, LogLuv) through it.
// An alpha sample, beside any of them, makes the picture 32 bits, its
// colours straight (not multiplied by the alpha), whether the file stores
// them associated or not. The Orientation tag is the EXIF orientation. A
// strip or tile that fails to decode refuses the whole picture; libtiff's
// warnings and errors go nowhere.

// Whether the bytes begin with a TIFF header: "II*\0" (little-endian) or
// "MM\0*" (big-endian), or a BigTIFF one, "II+\0" or "MM\0+".
bool SniffTiff(const unsigned char* data, std::size_t size);

// 0 and the stored size, bits and orientation; 3 for a header or a kind of
// picture that libtiff cannot read, 4 for a picture beyond the size limits
// (kMaxPictureSide, kMaxPicturePixels), a strip or tile beyond libtiff's
// memory limit, or when memory runs out.
int ReadTiffHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels (4 channels); 3 for data that is broken or ends early, 4
// when memory runs out, 1 when the hook (told after every band of strips or
// tiles) asks to stop. With a `profile` (none: colour profiles are not
// looked for), the ICC tag's profile comes back in it; an 8-bit CMYK page in
// strips with a CMYK profile goes through that profile instead, as 3
// channels, and `profile` comes back empty. Other CMYK pages keep the
// plain ink sum.
int DecodeTiff(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
               StoredPicture* picture);

// An opaque page straight into the pixel block of a 24-bit DIB of the stored
// size (rows bottom-up, `stride` bytes apart, padding zero), a strip or band
// at a time, each once `gate` (which may be none) lets it: 8-bit RGB strips
// as they decode, the rest through the sample reader or libtiff's RGBA
// reader a band at a time.
// Results as DecodeTiff; 3 also when the page is not width x height or has
// alpha. With `colour`, the ICC tag's profile then turns the block into sRGB.
int DecodeTiffToDib(const unsigned char* data, std::size_t size, bool colour, const ProgressHook* progress,
                    const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride);

#endif
