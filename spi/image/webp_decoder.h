#ifndef MOSSFERN_SPI_IMAGE_WEBP_DECODER_H
#define MOSSFERN_SPI_IMAGE_WEBP_DECODER_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// WebP through libwebp and its demux library: lossy, lossless and either
// with alpha. An animated file shows its first frame on the animation's
// canvas, see-through where the frame leaves the canvas uncovered (as a
// browser shows the canvas before any frame). A picture with alpha, or a
// frame that leaves part of the canvas uncovered, is 32 bits. The ICCP
// chunk's colour profile goes to the shared colour step; EXIF is not applied.

// Whether the bytes begin as a WebP file does: "RIFF", the size, "WEBP".
bool SniffWebp(const unsigned char* data, std::size_t size);

// 0 and the canvas size and bits; 3 for a container or first frame that
// libwebp refuses, 4 when memory runs out.
int ReadWebpHeader(const unsigned char* data, std::size_t size, StoredHeader* header);

// 0 and the pixels (3 channels, or 4 for a 32-bit picture); 3 for data that
// is broken or ends early, 4 when memory runs out. The hook is told only at
// the end, by the caller. With a `profile` (none: colour profiles are not
// looked for), the ICCP chunk's profile comes back in it.
int DecodeWebp(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
               StoredPicture* picture);

// An opaque picture whose frame covers its canvas, straight into the pixel
// block of a 24-bit DIB of the canvas size (rows bottom-up, `stride` bytes
// apart, padding zero), once `gate` (which may be none) lets the whole block
// be written, with `colour` through the ICCP chunk's profile. 3 also when the
// picture is not width x height or is not such a picture.
int DecodeWebpToDib(const unsigned char* data, std::size_t size, bool colour, const ProgressHook* progress,
                    const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride);

#endif
