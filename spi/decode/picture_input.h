#ifndef MOSSFERN_SPI_DECODE_PICTURE_INPUT_H
#define MOSSFERN_SPI_DECODE_PICTURE_INPUT_H

#include <windows.h>

#include <cstddef>

// The bytes of a picture as GetPictureInfo and GetPicture receive it: from a
// file, starting at an offset, or from the caller's memory.
struct PictureInput {
    const unsigned char* data;
    std::size_t size;
    unsigned char* owned;  // the copy read from a file, freed by ClosePictureInput
};

// Fills `input` for the (buf, len, flag) arguments of the two exports.
// 0 on success; 2 for input kinds the plug-in does not know or nothing at the
// offset, 4 for a file too large to read in, 6 when the file cannot be read.
int OpenPictureInput(LPCSTR buf, LONG_PTR len, unsigned flag, PictureInput* input);

void ClosePictureInput(PictureInput* input);

// IsSupported's file-handle form: up to `size` bytes from the handle's
// current position, which is left as it was. Returns the count read.
std::size_t PeekFileHeader(HANDLE file, unsigned char* buffer, std::size_t size);

#endif
