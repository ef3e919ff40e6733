#pragma once

#include <windows.h>

// The types of the Susie image-import interface as the bundled plug-in
// exports it.

// GetPictureInfo's output, packed to 1-byte alignment as every host lays it.
#pragma pack(push, 1)
struct PictureInfo {
    long left;
    long top;
    long width;
    long height;
    WORD x_density;
    WORD y_density;
    short colorDepth;
    HLOCAL hInfo;  // text information; the plug-in gives none
};
#pragma pack(pop)

// Called as decoding goes on; a non-zero result asks the plug-in to stop.
using ProgressCallback = int(WINAPI*)(int done, int total, LONG_PTR data);

// The input kinds of the lowest three bits of GetPicture's flag.
const unsigned kSpiInputMask = 7;
const unsigned kSpiFileInput = 0;    // buf names a file; len is the offset of the picture in it
const unsigned kSpiMemoryInput = 1;  // buf points to len bytes of the file
