#ifndef MOSSFERN_SPI_DECODE_PICTURE_FORMAT_H
#define MOSSFERN_SPI_DECODE_PICTURE_FORMAT_H

#include "spi/colour/colour_profile.h"
#include "spi/colour/picture_pixels.h"

#include <cstddef>

// One picture format a plug-in decodes, as one row of that plug-in's table:
// how its first bytes are known, its header reader and decoder (each in the
// format's own file), and the extension patterns and name that the
// plug-in's info texts give for it. What every format shares (the size
// limits, the upright walk, the DIB, the result codes) is done once, by
// spi/decode/picture_decoder.h, for whichever table it is given.
struct PictureFormat {
    // Whether the first `size` bytes carry the format's signature (a host may
    // show no more than a 2 KiB header). Reads no byte at or beyond
    // data + size.
    bool (*sniff)(const unsigned char* data, std::size_t size);
    // The stored header (size, bits, orientation) without decoding pixels:
    // 0, 3 for a header the decoder refuses, 4 for one too large.
    int (*read_header)(const unsigned char* data, std::size_t size, StoredHeader* header);
    // The whole stored picture: 0 and the pixels; 3 for data that is broken
    // or ends early, 4 when memory runs out, 1 when `progress` (which may be
    // none; a decoder that reports no rows on its way may leave it) asked to
    // stop. With a `profile` (none: colour profiles are not looked for), the
    // colour profile the file carries comes back in it for the shared colour
    // step, or stays empty (a format without profiles, or a decoder that
    // applied it itself).
    int (*decode)(const unsigned char* data, std::size_t size, const ProgressHook* progress, ColourProfile* profile,
                  StoredPicture* picture);
    // For a format whose decoder can also write an opaque picture that needs
    // no turn straight into a 24-bit DIB block (rows bottom-up, `stride`
    // bytes apart, padding zero), each group of rows once `gate` lets it,
    // with `colour` through the file's colour profile: results as `decode`,
    // 3 also when the picture is not width x height. None for the others,
    // which go through `decode` and the DIB writer.
    int (*decode_to_dib)(const unsigned char* data, std::size_t size, bool colour, const ProgressHook* progress,
                         const WriteGate* gate, int width, int height, unsigned char* bits, std::size_t stride);
    const char* extensions;  // "*.jpg;*.jpeg", as a host's file dialog takes it
    const char* description;  // "JPEG file"
};

// A plug-in's formats, in the order of its info texts and of the sniffs: the
// first row whose signature matches reads the file, so a row whose signature
// could match another's comes after it.
struct PictureFormatTable {
    const PictureFormat* rows;
    std::size_t count;
};

// The first row whose signature the first `size` bytes at `data` carry, or
// none. Reads no byte at or beyond data + size.
const PictureFormat* SniffPictureFormat(const PictureFormatTable& formats, const unsigned char* data, std::size_t size);

#endif
