// The Susie image-import exports that every one of the project's picture
// plug-ins shares; ExportedPlugin (spi/picture_plugin.h) says which plug-in
// the DLL is. They only move bytes between Win32 and the portable decoder:
// reading the file, local-memory blocks, the progress callback and the about
// box.

#include "plugins/susie_exports.h"
#include "plugins/susie_result.h"
#include "spi/block_prefault.h"
#include "spi/dib_blocks.h"
#include "spi/picture_decoder.h"
#include "spi/picture_input.h"
#include "spi/picture_plugin.h"
#include "spi/plugin_info.h"

#include <windows.h>

namespace {

// IsSupported looks at no more than the 2 KiB that a host hands over.
const std::size_t kHeaderBytes = 2048;

// The host hears of a decode in stored rows, out of the picture's rows and
// one more step for building the DIB: (0, total) before the decode, then
// after every group of rows (JPEG) or once the rows are done (the other
// formats), and (total, total) when the blocks are ready.
struct HostProgress {
    ProgressCallback callback;
    LONG_PTR data;
    int total;
};

int Stopped(const HostProgress& progress, int done)
{
    return progress.callback != nullptr && progress.callback(done, progress.total, progress.data) != 0;
}

int RowsDone(void* context, int rows)
{
    return Stopped(*static_cast<const HostProgress*>(context), rows);
}

}  // namespace

extern "C" {

__declspec(dllexport) int WINAPI GetPluginInfo(int infono, LPSTR buf, int buflen)
{
    return CopyPluginInfo(ExportedPlugin(), infono, buf, buflen);
}

// dw is an open file handle when its high word is 0, otherwise the address
// of at least 2 KiB of the file's first bytes. Only the content counts, not
// the file name.
__declspec(dllexport) int WINAPI IsSupported(LPCSTR, DWORD dw)
{
    const PictureFormatTable& formats = ExportedPlugin().formats;
    if (HIWORD(dw) != 0)
        return SniffPictureFormat(formats, reinterpret_cast<const unsigned char*>(dw), kHeaderBytes) != nullptr;
    unsigned char header[kHeaderBytes];
    const std::size_t size = PeekFileHeader(reinterpret_cast<HANDLE>(dw), header, sizeof header);
    return SniffPictureFormat(formats, header, size) != nullptr;
}

__declspec(dllexport) int WINAPI GetPictureInfo(LPCSTR buf, LONG_PTR len, unsigned int flag, PictureInfo* info)
{
    if (info == nullptr)
        return SusieInternalError;
    PictureInput input;
    int result = OpenPictureInput(buf, len, flag, &input);
    if (result != SusieSuccess)
        return result;
    PictureHeader header;
    result = ReadPictureHeader(ExportedPlugin().formats, input.data, input.size, &header);
    ClosePictureInput(&input);
    if (result != SusieSuccess)
        return result;
    const PixelWalk walk = OrientationWalk(header.orientation, header.width, header.height);
    info->left = 0;
    info->top = 0;
    info->width = walk.width;
    info->height = walk.height;
    info->x_density = 0;
    info->y_density = 0;
    info->colorDepth = static_cast<short>(header.bit_count);
    info->hInfo = nullptr;
    return SusieSuccess;
}

__declspec(dllexport) int WINAPI GetPicture(LPCSTR buf, LONG_PTR len, unsigned int flag, HLOCAL* pHBInfo, HLOCAL* pHBm,
                                            ProgressCallback progress, LONG_PTR lData)
{
    if (pHBInfo == nullptr || pHBm == nullptr)
        return SusieInternalError;
    PictureInput input;
    int result = OpenPictureInput(buf, len, flag, &input);
    if (result != SusieSuccess)
        return result;
    PictureHeader header;
    result = ReadPictureHeader(ExportedPlugin().formats, input.data, input.size, &header);
    HostProgress host_progress = {progress, lData, result == SusieSuccess ? header.height + 1 : 0};
    if (result == SusieSuccess && Stopped(host_progress, 0))
        result = SusieAborted;
    // The blocks come first, so that a format that can decodes straight into
    // its DIB.
    LocalBlock info;
    LocalBlock bits;
    if (result == SusieSuccess) {
        const PixelWalk shown = OrientationWalk(header.orientation, header.width, header.height);
        result = AllocateDibBlocks(shown.width, shown.height, header.bit_count, &info, &bits);
    }
    if (result == SusieSuccess) {
        unsigned char* const pixels = static_cast<unsigned char*>(bits.Data());
        BlockPrefault prefault(pixels, bits.Size());
        const WriteGate gate = prefault.Gate();
        const ProgressHook hook = {RowsDone, &host_progress};
        result = DecodePictureToDib(input.data, input.size, header, &hook, &gate, pixels);
    }
    ClosePictureInput(&input);
    if (result != SusieSuccess)
        return result;
    if (Stopped(host_progress, host_progress.total))
        return SusieAborted;
    *pHBInfo = info.Release();
    *pHBm = bits.Release();
    return SusieSuccess;
}

// 0: the about box; the plug-in has no settings, so 1 (and anything else)
// is not provided.
__declspec(dllexport) int WINAPI ConfigurationDlg(HWND parent, int fnc)
{
    if (fnc != 0)
        return SusieNotProvided;
    const PicturePlugin& plugin = ExportedPlugin();
    char text[1024];
    plugin.format_about(text, sizeof text);
    MessageBoxA(parent, text, plugin.file_name, MB_OK | MB_ICONINFORMATION);
    return SusieSuccess;
}

}  // extern "C"
