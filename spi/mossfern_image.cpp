// The exports of the bundled Susie image-import plug-in, mossfern_image.spi.
// They only move bytes between Win32 and the portable decoder: reading the
// file, local-memory blocks, the progress callback and the about box.

#include "spi/dib_blocks.h"
#include "spi/image_format.h"
#include "spi/picture_decoder.h"
#include "spi/picture_input.h"
#include "spi/plugin_info.h"
#include "spi/spi_result.h"
#include "plugins/susie_exports.h"

#include <windows.h>

namespace {

// IsSupported looks at no more than the 2 KiB that a host hands over.
const std::size_t kHeaderBytes = 2048;

// The three stages at which the host may stop a decode.
const int kProgressStages = 2;

int Stopped(ProgressCallback progress, int done, LONG_PTR data)
{
    return progress != nullptr && progress(done, kProgressStages, data) != 0;
}

}  // namespace

extern "C" {

__declspec(dllexport) int WINAPI GetPluginInfo(int infono, LPSTR buf, int buflen)
{
    return CopyPluginInfo(infono, buf, buflen);
}

// dw is an open file handle when its high word is 0, otherwise the address
// of at least 2 KiB of the file's first bytes. Only the content counts, not
// the file name.
__declspec(dllexport) int WINAPI IsSupported(LPCSTR, DWORD dw)
{
    if (HIWORD(dw) != 0)
        return SniffImageFormat(reinterpret_cast<const unsigned char*>(dw), kHeaderBytes) != ImageFormat::Unknown;
    unsigned char header[kHeaderBytes];
    const std::size_t size = PeekFileHeader(reinterpret_cast<HANDLE>(dw), header, sizeof header);
    return SniffImageFormat(header, size) != ImageFormat::Unknown;
}

__declspec(dllexport) int WINAPI GetPictureInfo(LPCSTR buf, LONG_PTR len, unsigned int flag, PictureInfo* info)
{
    if (info == nullptr)
        return kSpiInternalError;
    PictureInput input;
    int result = OpenPictureInput(buf, len, flag, &input);
    if (result != kSpiSuccess)
        return result;
    PictureHeader header;
    result = ReadPictureHeader(input.data, input.size, &header);
    ClosePictureInput(&input);
    if (result != kSpiSuccess)
        return result;
    const PixelWalk walk = OrientationWalk(header.orientation, header.width, header.height);
    info->left = 0;
    info->top = 0;
    info->width = walk.width;
    info->height = walk.height;
    info->x_density = 0;
    info->y_density = 0;
    info->colorDepth = static_cast<short>(header.has_alpha ? 32 : 24);
    info->hInfo = nullptr;
    return kSpiSuccess;
}

__declspec(dllexport) int WINAPI GetPicture(LPCSTR buf, LONG_PTR len, unsigned int flag, HLOCAL* pHBInfo,
                                            HLOCAL* pHBm, ProgressCallback progress, LONG_PTR lData)
{
    if (pHBInfo == nullptr || pHBm == nullptr)
        return kSpiInternalError;
    if (Stopped(progress, 0, lData))
        return kSpiAborted;
    PictureInput input;
    int result = OpenPictureInput(buf, len, flag, &input);
    if (result != kSpiSuccess)
        return result;
    DecodedPicture picture;
    result = DecodePicture(input.data, input.size, &picture);
    ClosePictureInput(&input);
    if (result != kSpiSuccess)
        return result;
    if (Stopped(progress, 1, lData)) {
        ReleaseDecodedPicture(&picture);
        return kSpiAborted;
    }
    HLOCAL info = nullptr;
    HLOCAL bits = nullptr;
    result = MakeDibBlocks(picture, &info, &bits);
    ReleaseDecodedPicture(&picture);
    if (result != kSpiSuccess)
        return result;
    if (Stopped(progress, kProgressStages, lData)) {
        LocalFree(info);
        LocalFree(bits);
        return kSpiAborted;
    }
    *pHBInfo = info;
    *pHBm = bits;
    return kSpiSuccess;
}

// 0: the about box; the plug-in has no settings, so 1 (and anything else)
// is not provided.
__declspec(dllexport) int WINAPI ConfigurationDlg(HWND parent, int fnc)
{
    if (fnc != 0)
        return kSpiNotProvided;
    char text[256];
    CopyPluginInfo(1, text, sizeof text);
    MessageBoxA(parent, text, "mossfern_image.spi", MB_OK | MB_ICONINFORMATION);
    return kSpiSuccess;
}

}  // extern "C"
