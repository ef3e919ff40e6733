#ifndef MOSSFERN_SPI_HEIF_HEIF_DECODED_FRAME_H
#define MOSSFERN_SPI_HEIF_HEIF_DECODED_FRAME_H

#include "spi/heif/heif_handles.h"

#include <libheif/heif.h>

#include <cstdint>

// One picture as a video decoder hands it out: up to three planes (Y, Cb,
// Cr, or Y alone) in the decoder's own memory, and the colour description
// its bitstream carries. The HEVC and AV1 decoders give libheif their
// pictures through this one copy.
struct DecodedPlane {
    const std::uint8_t* rows = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

struct DecodedFrame {
    int width = 0;
    int height = 0;
    heif_colorspace colorspace = heif_colorspace_YCbCr;
    heif_chroma chroma = heif_chroma_420;
    int bits = 8;
    int plane_count = 0;
    DecodedPlane planes[3];
    int colour_primaries = 2;  // 2: unspecified
    int transfer_characteristics = 2;
    int matrix_coefficients = 2;
    bool full_range = false;
};

// A new libheif image holding a copy of `frame`'s planes and its colour
// description. A colour value libheif does not know is a warning on the
// image, or with `strict` the error. *image is set only on success.
heif_error CopyDecodedFrame(const DecodedFrame& frame, bool strict, heif_image** image);

// The error a decoder gives for a bitstream it cannot decode; success; and
// memory that ran out.
heif_error UndecodableFrame();
heif_error DecoderSuccess();
heif_error DecoderOutOfMemory();

// 4:0:0, 4:2:0, 4:2:2 or 4:4:4 for `format` 0 to 3: libde265's and dav1d's
// chroma formats are both in that order.
heif_chroma ChromaInDecoderOrder(int format);

// The calls to a decoder of the plug-in's own that are the same for every
// decoder record with a `strict` member: its end, and how strict it is.
template <typename Decoder>
void FreeOwnDecoder(void* decoder)
{
    delete static_cast<Decoder*>(decoder);
}

template <typename Decoder>
void SetOwnDecoderStrict(void* decoder, int strict)
{
    static_cast<Decoder*>(decoder)->strict = strict != 0;
}

#endif
