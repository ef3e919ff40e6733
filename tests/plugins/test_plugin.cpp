// A Susie image-import plug-in for the tests. Its behaviour comes from a
// side-car text file beside it, named after the plug-in's own module path
// with ".ini" appended: a test copies the DLL under any name (say
// "x\a.spi") and writes "x\a.spi.ini". The file is read again at every call,
// so a test may change it between calls. One key=value per line; unknown
// keys and lines without "=" are ignored; a missing file means all defaults.
//
//   info0=00IN        info text 0, the interface version (00AM: an archive
//                     plug-in, which hosts drop). Default 00IN.
//   info1=TEXT        info text 1, the description. Default
//                     "Mossfern test plug-in".
//   ext=*.jpg;*.jpeg  one extension piece per line, handed out in order as
//                     info 2, 4, 6, ... (info 3, 5, ... are "Test pictures").
//                     None by default: the plug-in then claims nothing.
//   about=N           what ConfigurationDlg(parent, 0) returns. Default 0.
//   settings=N        what ConfigurationDlg(parent, 1) returns. Default 0.
//                     (Only in the build that exports ConfigurationDlg; any
//                     other function number gets -1. No window is shown.)
//   decode=ok|fail|null
//                     GetPicture hands over the picture (ok, the default),
//                     answers 2 "unknown format" (fail), or answers 0 but
//                     leaves both handles none (null).
//   only_offset=N     GetPicture answers 2 at every offset but N.
//   content=1         the picture file itself, from the offset, begins with
//                     the text "WIDTH HEIGHT RRGGBB" (decimal, decimal, hex),
//                     which sets width, height, color and color2 for this
//                     file; a file that does not answers 2.
//   width=N height=N  the DIB's biWidth and biHeight. Default 8 x 8.
//   bits=N            biBitCount: 1, 4, 8, 16 (5-5-5), 24 or 32. Default 24.
//                     Other values make a header of that depth with zeroed
//                     pixels.
//   color=RRGGBB      the picture's colour, hex; also sets color2. Default
//                     3366CC.
//   color2=RRGGBB     the second colour of a checkerboard: pixel x of row y
//                     (row 0 the first row in memory) shows color2 when
//                     x / cell + y / cell is odd, else color.
//   cell=N            checkerboard cell size. Default 8; 0 paints all color.
//                     Depths 1 to 8 carry a colour table of 2^bits entries:
//                     entry 0 color, entry 1 color2, the rest black
//                     (reserved bytes 0); pixels use index 0 or 1.
//   alpha=N           the fourth byte of every 32-bit pixel. Default 255.
//   info_bytes=N      the size of the info block (default: 40 + the colour
//                     table); less makes a header block shorter than its
//                     content.
//   bits_bytes=N      the size of the pixel block (default: what the header
//                     promises); less gives a short block, more a padded
//                     one. Blocks are at least 1 byte. With bits_bytes
//                     the header may claim any size (60000 x 60000, say):
//                     only the block itself must stay within 256 MB.
//   log=PATH          every GetPicture call appends "GetPicture OFFSET PATH"
//                     and every ConfigurationDlg call "ConfigurationDlg N",
//                     one line each ending in "\n", to this file.
//   log_info=1        every GetPluginInfo call appends "GetPluginInfo N" too.
//   delay_ms=N        GetPluginInfo(0) sleeps N ms before it answers (a
//                     plug-in scan that outlasts its wait).
//   decode_delay_ms=N GetPicture sleeps N ms after logging the call (a slow
//                     decode, whose place in a step can be seen).
//   endless_info=1    every info number past the pieces answers 1 with an
//                     empty text, as a broken plug-in might, for ever.
//
// GetPicture takes file input only (flag 0); memory input answers -1. It
// calls the progress callback once before and once after building the
// picture and answers 1 when the callback asks to stop.

#include "plugins/susie_exports.h"
#include "tests/plugins/sidecar.h"
#include "tests/plugins/test_dib.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

int CopyInfo(const char* text, LPSTR buf, int buflen)
{
    if (buf == nullptr || buflen <= 0)
        return 0;
    int length = static_cast<int>(std::strlen(text));
    if (length > buflen - 1)
        length = buflen - 1;
    std::memcpy(buf, text, static_cast<size_t>(length));
    buf[length] = '\0';
    return length;
}

// The "WIDTH HEIGHT RRGGBB" text at `offset` of the picture file; 1 when it
// was there.
int ReadPictureText(const char* path, long offset, Sidecar* sidecar)
{
    std::FILE* const file = std::fopen(path, "rb");
    if (file == nullptr)
        return 0;
    char text[64] = {};
    const int read = std::fseek(file, offset, SEEK_SET) == 0 && std::fread(text, 1, sizeof text - 1, file) > 0;
    std::fclose(file);
    long width = 0;
    long height = 0;
    unsigned long color = 0;
    if (!read || std::sscanf(text, "%ld %ld %6lx", &width, &height, &color) != 3)
        return 0;
    sidecar->width = width;
    sidecar->height = height;
    sidecar->color = sidecar->color2 = color;
    return 1;
}

void LogGetPicture(const Sidecar& sidecar, const char* path, LONG_PTR offset)
{
    // The saver's paths reach 1023 characters, far past MAX_PATH.
    char line[1024 + 64];
    std::snprintf(line, sizeof line, "GetPicture %ld %s", static_cast<long>(offset), path);
    AppendLog(sidecar, line);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        test_plugin_module = instance;
        Sidecar sidecar;
        ReadSidecar(&sidecar);
        MisbehaveAt(sidecar, FaultInDllMain);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) int WINAPI GetPluginInfo(int infono, LPSTR buf, int buflen)
{
    Sidecar sidecar;
    ReadSidecar(&sidecar);
    if (sidecar.log_info) {
        char line[32];
        std::snprintf(line, sizeof line, "GetPluginInfo %d", infono);
        AppendLog(sidecar, line);
    }
    if (infono == 0) {
        Sleep(sidecar.delay_ms);
        MisbehaveAt(sidecar, FaultInGetPluginInfo);
        return CopyInfo(sidecar.info0, buf, buflen);
    }
    if (infono == 1)
        return CopyInfo(sidecar.info1, buf, buflen);
    const int piece = (infono - 2) / 2;
    if (infono >= 2 && piece >= sidecar.piece_count && sidecar.endless_info) {
        CopyInfo("", buf, buflen);
        return 1;
    }
    if (infono < 2 || piece >= sidecar.piece_count)
        return 0;
    return CopyInfo(infono % 2 == 0 ? sidecar.pieces[piece] : "Test pictures", buf, buflen);
}

extern "C" __declspec(dllexport) int WINAPI IsSupported(LPCSTR, DWORD)
{
    Sidecar sidecar;
    ReadSidecar(&sidecar);
    return sidecar.decode != DecodeFails;
}

extern "C" __declspec(dllexport) int WINAPI GetPictureInfo(LPCSTR, LONG_PTR, unsigned int flag, PictureInfo* info)
{
    Sidecar sidecar;
    ReadSidecar(&sidecar);
    if ((flag & kSusieInputMask) != kSusieFileInput)
        return SusieNotProvided;
    if (sidecar.decode == DecodeFails)
        return SusieUnknownFormat;
    std::memset(info, 0, sizeof *info);
    info->width = sidecar.width;
    info->height = sidecar.height;
    info->colorDepth = static_cast<short>(sidecar.bit_count);
    return SusieSuccess;
}

extern "C" __declspec(dllexport) int WINAPI GetPicture(LPCSTR buf, LONG_PTR len, unsigned int flag, HLOCAL* info,
                                                       HLOCAL* bits, ProgressCallback progress, LONG_PTR data)
{
    Sidecar sidecar;
    ReadSidecar(&sidecar);
    if ((flag & kSusieInputMask) != kSusieFileInput)
        return SusieNotProvided;
    LogGetPicture(sidecar, buf, len);
    MisbehaveAt(sidecar, FaultInGetPicture);
    if (sidecar.decode_delay_ms > 0)
        Sleep(sidecar.decode_delay_ms);
    if (sidecar.decode == DecodeFails || (sidecar.only_offset >= 0 && len != sidecar.only_offset))
        return SusieUnknownFormat;
    if (sidecar.content && !ReadPictureText(buf, static_cast<long>(len), &sidecar))
        return SusieUnknownFormat;
    if (sidecar.decode == DecodeNullHandles) {
        *info = nullptr;
        *bits = nullptr;
        return SusieSuccess;
    }
    if (progress != nullptr && progress(0, 1, data) != 0)
        return SusieAborted;
    const int result = MakeTestDib(sidecar, info, bits);
    if (result == SusieSuccess && progress != nullptr)
        progress(1, 1, data);
    return result;
}
