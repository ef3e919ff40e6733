#ifndef MOSSFERN_PLUGINS_SUSIE_EXPORTS_H
#define MOSSFERN_PLUGINS_SUSIE_EXPORTS_H

// The exports of a Susie image-import plug-in, as this program calls them and
// as the plug-ins we build provide them. Every export uses the standard
// calling convention and is looked up by its plain name.

#include <windows.h>

#include "plugins/susie_result.h"

// Picture data without its pixels, filled by GetPictureInfo. Plug-ins lay it
// out with 1-byte packing: 4 + 4 + 4 + 4 + 2 + 2 + 2 + 4 = 26 bytes.
#pragma pack(push, 1)
struct PictureInfo {
    long left;  // where the picture is to be placed
    long top;
    long width;  // in pixels
    long height;
    WORD x_density;
    WORD y_density;
    short colorDepth;  // bits per pixel
    HLOCAL hInfo;  // text information or none; the caller frees it
};
#pragma pack(pop)

// The input selector of GetPictureInfo and GetPicture is the lowest three
// bits of their flag: 0 for a file path with the offset at which the picture
// starts (what this program passes), 1 for file data in memory with its
// length.
constexpr unsigned int kSusieInputMask = 7;
constexpr unsigned int kSusieFileInput = 0;

// Called by a decoding plug-in now and then; a non-zero result asks it to
// abort.
using ProgressCallback = int(WINAPI*)(int done, int total, LONG_PTR data);

// Copies info text `infono` into `buf` (at most `buflen` bytes, NUL
// included); 0 when that number does not exist. 0: interface version
// ("00IN"), 1: description, 2, 4, ...: extension patterns, 3, 5, ...: the
// format names of the patterns before them.
using GetPluginInfoProc = int(WINAPI*)(int infono, LPSTR buf, int buflen);

// Non-zero when the plug-in can read the file. A `dw` whose high word is 0
// is an open file handle; otherwise it points to the file's first 2 KiB.
using IsSupportedProc = int(WINAPI*)(LPCSTR filename, DWORD dw);

using GetPictureInfoProc = int(WINAPI*)(LPCSTR buf, LONG_PTR len, unsigned int flag, PictureInfo* info);

// Decodes a picture; on success (0) both handles are movable local-memory
// blocks that now belong to the caller: the BITMAPINFO with its colour
// table, and the pixel rows.
using GetPictureProc = int(WINAPI*)(LPCSTR buf, LONG_PTR len, unsigned int flag, HLOCAL* info, HLOCAL* bits,
                                    ProgressCallback progress, LONG_PTR data);

// An export of the plug-ins this program builds, beside the standard ones:
// GetPicture's picture made straight into a section of shared memory laid
// out as picture_section_layout.h says, so that a decoding host hands it to
// the saver as it is, with no copy of its pixels. On entry `*section` may
// hold a section of that layout that the caller gives up, with room for
// `spare_pixels` pixel bytes: the picture goes into it when SpareFits says
// so, and it is closed otherwise. On success (0) `*section` is the
// caller's, and `info_size` and `bits_size` are the sizes of the two blocks
// in it; on failure it is none.
using GetPictureSectionProc = int(WINAPI*)(LPCSTR buf, LONG_PTR len, unsigned int flag, HANDLE* section,
                                           DWORD spare_pixels, DWORD* info_size, DWORD* bits_size,
                                           ProgressCallback progress, LONG_PTR data);

// `function` 0 shows the about box, 1 the settings dialog; -1 when the
// function is not provided.
using ConfigurationDlgProc = int(WINAPI*)(HWND parent, int function);

// GetProcAddress typed as the export it finds; none when it is missing.
// The detour through void* keeps the compiler from warning about a cast
// between function types: the caller names the export's real type.
template <typename Proc>
Proc FindExport(HMODULE module, const char* name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

#endif
