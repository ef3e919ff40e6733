// The Susie image-import exports that every one of the project's picture
// plug-ins shares; ExportedPlugin (spi/plugin/picture_plugin.h) says which plug-in
// the DLL is. They only move bytes between Win32 and the portable decoder:
// reading the file, local-memory blocks or a section of shared memory, the progress callback, the about
// box and the plug-ins' own settings.

#include "plugins/susie_exports.h"
#include "plugins/susie_result.h"
#include "spi/decode/block_prefault.h"
#include "spi/decode/dib_blocks.h"
#include "spi/decode/dib_section.h"
#include "spi/decode/picture_decoder.h"
#include "spi/decode/picture_input.h"
#include "spi/plugin/picture_plugin.h"
#include "spi/plugin/plugin_info.h"
#include "spi/plugin/plugin_settings_dialog.h"
#include "spi/plugin/plugin_settings_file.h"

#include <windows.h>

#include <mutex>

// The plug-in's own module, whose resources hold its settings dialog.
extern "C" IMAGE_DOS_HEADER __ImageBase;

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

// The settings file is read at the first call that needs it rather than in
// DllMain, where the loader lock forbids the shell's folder lookup, and again
// whenever its stamp has changed since: the other bundled plug-in, or this
// one in another process, may have written it. A host may decode on several
// threads.
std::mutex settings_lock;
bool settings_read = false;
PluginSettingsStamp settings_stamp;
PluginSettings settings;

PluginSettings CurrentSettings()
{
    const PluginSettingsStamp now = PluginSettingsFileStamp();
    const std::lock_guard<std::mutex> lock(settings_lock);
    if (!settings_read || !SameStamp(now, settings_stamp)) {
        settings = LoadPluginSettings(&settings_stamp);
        settings_read = true;
    }
    return settings;
}

// What the dialog's OK gave counts until the file changes again; when the
// file could not be written, that is until someone else writes it.
void ReplaceSettings(const PluginSettings& edited)
{
    const PluginSettingsStamp now = PluginSettingsFileStamp();
    const std::lock_guard<std::mutex> lock(settings_lock);
    settings = edited;
    settings_stamp = now;
    settings_read = true;
}

// The header as the settings show the picture: stored, when pictures are not
// to be turned by their orientation tag.
int ReadShownHeader(const PictureInput& input, const PluginSettings& current, PictureHeader* header)
{
    const int result = ReadPictureHeader(ExportedPlugin().formats, input.data, input.size, header);
    if (result == SusieSuccess && !current.orientation)
        header->orientation = 1;
    return result;
}

// The two local blocks in which GetPicture hands a picture over.
struct LocalDibBlocks {
    LocalBlock info;
    LocalBlock bits;

    int Allocate(int width, int height, int bit_count) { return AllocateDibBlocks(width, height, bit_count, &info, &bits); }
    unsigned char* Pixels() const { return static_cast<unsigned char*>(bits.Data()); }
    std::size_t PixelsSize() const { return bits.Size(); }
};

// The decode GetPicture and GetPictureSection share, into `blocks` (a
// LocalDibBlocks or a DibSection): allocated once the header is read, so
// that a format that can decodes straight into its DIB.
template <typename Blocks>
int DecodeInto(LPCSTR buf, LONG_PTR len, unsigned int flag, ProgressCallback progress, LONG_PTR lData, Blocks& blocks)
{
    PictureInput input;
    int result = OpenPictureInput(buf, len, flag, &input);
    if (result != SusieSuccess)
        return result;
    const PluginSettings current = CurrentSettings();
    PictureHeader header;
    result = ReadShownHeader(input, current, &header);
    HostProgress host_progress = {progress, lData, result == SusieSuccess ? header.height + 1 : 0};
    if (result == SusieSuccess && Stopped(host_progress, 0))
        result = SusieAborted;
    if (result == SusieSuccess) {
        const PixelWalk shown = OrientationWalk(header.orientation, header.width, header.height);
        result = blocks.Allocate(shown.width, shown.height, header.bit_count);
    }
    if (result == SusieSuccess) {
        unsigned char* const pixels = blocks.Pixels();
        BlockPrefault prefault(pixels, blocks.PixelsSize());
        const WriteGate gate = prefault.Gate();
        const ProgressHook hook = {RowsDone, &host_progress};
        result = DecodePictureToDib(input.data, input.size, header, current, &hook, &gate, pixels);
    }
    ClosePictureInput(&input);
    if (result != SusieSuccess)
        return result;
    if (Stopped(host_progress, host_progress.total))
        return SusieAborted;
    return SusieSuccess;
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
    result = ReadShownHeader(input, CurrentSettings(), &header);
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
    LocalDibBlocks blocks;
    const int result = DecodeInto(buf, len, flag, progress, lData, blocks);
    if (result != SusieSuccess)
        return result;
    *pHBInfo = blocks.info.Release();
    *pHBm = blocks.bits.Release();
    return SusieSuccess;
}

__declspec(dllexport) int WINAPI GetPictureSection(LPCSTR buf, LONG_PTR len, unsigned int flag, HANDLE* section,
                                                   DWORD spare_pixels, DWORD* info_size, DWORD* bits_size,
                                                   ProgressCallback progress, LONG_PTR lData)
{
    if (section == nullptr || info_size == nullptr || bits_size == nullptr)
        return SusieInternalError;
    DibSection blocks;
    blocks.Offer(KernelHandle(*section), spare_pixels);
    *section = nullptr;
    const int result = DecodeInto(buf, len, flag, progress, lData, blocks);
    if (result != SusieSuccess)
        return result;
    *info_size = blocks.InfoSize();
    *bits_size = blocks.BitsSize();
    *section = blocks.Release();
    return SusieSuccess;
}

// 0: the about box; 1: the settings dialog, whose OK writes the settings
// file and takes the new settings at once; anything else is not provided.
// The dialog shows the file as it is when the dialog opens, not as this
// plug-in last read it, so that its OK never writes back what the other
// plug-in's dialog changed since.
__declspec(dllexport) int WINAPI ConfigurationDlg(HWND parent, int fnc)
{
    const PicturePlugin& plugin = ExportedPlugin();
    if (fnc == 1) {
        PluginSettingsStamp read_stamp;
        PluginSettings edited = LoadPluginSettings(&read_stamp);
        if (EditPluginSettings(reinterpret_cast<HINSTANCE>(&__ImageBase), parent, plugin.file_name, &edited)) {
            SavePluginSettings(edited);
            ReplaceSettings(edited);
        }
        return SusieSuccess;
    }
    if (fnc != 0)
        return SusieNotProvided;
    char text[1024];
    plugin.format_about(text, sizeof text);
    MessageBoxA(parent, text, plugin.file_name, MB_OK | MB_ICONINFORMATION);
    return SusieSuccess;
}

}  // extern "C"
