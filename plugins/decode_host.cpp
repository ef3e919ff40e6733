#include "plugins/decode_host.h"

#include "common/local_block.h"
#include "common/win32_handles.h"
#include "host/dll_search.h"
#include "plugins/extension_list.h"
#include "plugins/host_plugin_table.h"
#include "plugins/host_protocol.h"
#include "plugins/picture_section.h"
#include "plugins/picture_section_layout.h"
#include "plugins/spare_section.h"
#include "plugins/susie_exports.h"

#include <windows.h>

#include <cstring>
#include <utility>

namespace {

static_assert(kHostExtensionsSize == kExtensionListSize, "the reply carries the list's own buffer");

constexpr int kInfoTextSize = 1024;

// Whatever a plug-in raises and does not catch itself ends the host at
// once, with the exception's code: Wine would otherwise show its crash
// dialog and keep the process alive behind it.
LONG WINAPI EndOnUnhandledException(EXCEPTION_POINTERS* exception)
{
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

int WINAPI GoOn(int, int, LONG_PTR)
{
    return 0;
}

void AnswerProbe(HostPluginTable&, const HostRequest& request, HostReply& reply)
{
    // Kept loaded: a second load of the same file, or a plug-in's detach
    // code, never runs.
    HMODULE const module = LoadPluginLibrary(request.path);
    if (module == nullptr) {
        reply.result = HostNotLoadable;
        return;
    }
    const GetPluginInfoProc info = FindExport<GetPluginInfoProc>(module, "GetPluginInfo");
    if (info == nullptr) {
        reply.result = HostNotImagePlugin;
        return;
    }
    // Zeroed, so a version text shorter than four characters reads as NULs.
    char buffer[kInfoTextSize] = {};
    info(0, buffer, sizeof buffer);
    // The third and fourth characters of the interface version are "IN" for
    // an image-import plug-in ("00IN"); "00AM", an archive plug-in, is not.
    reply.result = buffer[2] == 'I' && buffer[3] == 'N' ? HostImagePlugin : HostNotImagePlugin;
    // The first extension pattern is asked for once too, as plug-ins have
    // always been asked at a scan; its answer is not needed.
    info(2, buffer, sizeof buffer);
}

// The raw list: the pieces of info texts 2, 4, 6, ... run together.
void GatherExtensions(const HostPlugin& plugin, char* list)
{
    if (plugin.GetPluginInfo == nullptr)
        return;
    char piece[kInfoTextSize] = {};
    // A broken plug-in may answer every info number; no list holds more
    // pieces than it holds bytes, so asking stops there.
    for (int k = 2, asked = 0; asked < kExtensionListSize && plugin.GetPluginInfo(k, piece, sizeof piece - 1) != 0;
         k += 2, ++asked) {
        if (AppendExtensionPiece(list, piece) == 0)
            break;
    }
}

void AnswerLoad(HostPluginTable& table, const HostRequest& request, HostReply& reply)
{
    const std::int32_t slot = table.Add(LoadPluginLibrary(request.path));
    const HostPlugin* const plugin = table.At(slot);
    if (plugin == nullptr)
        return;
    reply.result = 1;
    reply.slot = slot;
    reply.exports = plugin->Exports();
    if (plugin->GetPluginInfo != nullptr)
        plugin->GetPluginInfo(1, reply.description, kHostDescriptionSize - 1);
    reply.description[kHostDescriptionSize - 1] = '\0';
    GatherExtensions(*plugin, reply.extensions);
}

void AnswerPictureInfo(HostPluginTable& table, const HostRequest& request, HostReply& reply)
{
    const HostPlugin* const plugin = table.At(request.slot);
    if (plugin == nullptr || plugin->GetPictureInfo == nullptr) {
        reply.result = SusieNotProvided;
        return;
    }
    PictureInfo info = {};
    reply.result = plugin->GetPictureInfo(request.path, static_cast<LONG_PTR>(request.offset), kSusieFileInput, &info);
    // The text block is the caller's to free.
    LocalBlock text(info.hInfo);
    if (reply.result == SusieSuccess) {
        reply.width = info.width > 0 ? info.width : 0;
        reply.height = info.height > 0 ? info.height : 0;
    }
}

// The last picture's section, for the next one once the saver let it go.
SpareSection spare_section;

// The host keeps a hold on the section for the next picture; the saver
// takes the handle named in the reply out of this process
// (DUPLICATE_CLOSE_SOURCE).
void HandOver(KernelHandle section, std::uint64_t info_size, std::uint64_t bits_size, std::uint64_t room,
              HostReply& reply)
{
    spare_section.Keep(section.Get(), room);
    reply.info_size = static_cast<std::uint32_t>(info_size < kPictureInfoArea ? info_size : kPictureInfoArea);
    reply.bits_size = bits_size;
    reply.section = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(section.Release()));
}

// The room of the section a picture of `bits_size` pixel bytes went into:
// the spare's, when the spare took it (by the rule both sides follow).
std::uint64_t RoomOf(std::uint64_t spare_pixels, std::uint64_t bits_size)
{
    return spare_pixels != 0 && SpareFits(spare_pixels, bits_size) ? spare_pixels : bits_size;
}

// Our own plug-ins decode straight into the section the saver maps: a
// 12-megapixel photo's 36 MB copy into fresh shared pages was seen to take
// 24 ms of the 30 that the host added to its 54 ms decode.
void AnswerPictureInSection(const HostPlugin& plugin, const HostRequest& request, HostReply& reply)
{
    std::uint64_t spare_pixels = 0;
    KernelHandle spare = spare_section.Take(request.released != 0, &spare_pixels);
    HANDLE handle = spare.Release();
    DWORD info_size = 0;
    DWORD bits_size = 0;
    reply.result = plugin.GetPictureSection(request.path, static_cast<LONG_PTR>(request.offset), kSusieFileInput,
                                            &handle, static_cast<DWORD>(spare_pixels), &info_size, &bits_size,
                                            GoOn, 0);
    KernelHandle section(handle);
    if (reply.result != SusieSuccess)
        return;
    if (!section || info_size == 0 || bits_size == 0) {
        reply.result = SusieMemoryError;
        return;
    }
    HandOver(std::move(section), info_size, bits_size, RoomOf(spare_pixels, bits_size), reply);
}

void AnswerPicture(HostPluginTable& table, const HostRequest& request, HostReply& reply)
{
    const HostPlugin* const plugin = table.At(request.slot);
    if (plugin != nullptr && plugin->GetPictureSection != nullptr) {
        AnswerPictureInSection(*plugin, request, reply);
        return;
    }
    if (plugin == nullptr || plugin->GetPicture == nullptr) {
        reply.result = SusieNotProvided;
        return;
    }
    HLOCAL info_handle = nullptr;
    HLOCAL bits_handle = nullptr;
    reply.result = plugin->GetPicture(request.path, static_cast<LONG_PTR>(request.offset), kSusieFileInput,
                                      &info_handle, &bits_handle, GoOn, 0);
    // Both blocks are freed here whatever happens: the saver gets its copy.
    const LocalBlock info(info_handle);
    const LocalBlock bits(bits_handle);
    if (reply.result != SusieSuccess)
        return;
    // A plug-in may claim success and hand over no block, or one that
    // cannot be locked: that is no picture.
    std::uint64_t spare_pixels = 0;
    KernelHandle spare = spare_section.Take(request.released != 0, &spare_pixels);
    KernelHandle section = MakePictureSection(info, bits, std::move(spare), spare_pixels);
    if (!section) {
        reply.result = !info || !bits ? SusieMemoryError : SusieOutOfMemory;
        return;
    }
    HandOver(std::move(section), info.Size(), bits.Size(), RoomOf(spare_pixels, bits.Size()), reply);
}

void AnswerDialog(HostPluginTable& table, const HostRequest& request, HostReply& reply)
{
    const HostPlugin* const plugin = table.At(request.slot);
    if (plugin == nullptr || plugin->ConfigurationDlg == nullptr) {
        reply.result = SusieNotProvided;
        return;
    }
    HWND const parent = reinterpret_cast<HWND>(static_cast<UINT_PTR>(request.parent));
    reply.result = plugin->ConfigurationDlg(parent, request.function);
}

// The answer to each request, in the order of HostRequestKind.
void (*const kAnswers[])(HostPluginTable&, const HostRequest&, HostReply&) = {
    AnswerProbe, AnswerLoad, AnswerPictureInfo, AnswerPicture, AnswerDialog};

HANDLE HandleOf(std::uint32_t value)
{
    return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(value));
}

[[noreturn]] void EndHost(UINT code)
{
    TerminateProcess(GetCurrentProcess(), code);
    ExitProcess(code);
}

}  // namespace

int RunDecodeHost(int argc, const char* const* argv)
{
    RestrictDllSearch();
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndOnUnhandledException);
    HostArguments arguments;
    if (!ParseHostArguments(argc, argv, arguments))
        return 1;
    const KernelHandle mailbox(HandleOf(arguments.mailbox));
    const KernelHandle request_event(HandleOf(arguments.request_event));
    const KernelHandle reply_event(HandleOf(arguments.reply_event));
    const KernelHandle parent(HandleOf(arguments.parent_process));
    const MappedView view(MapViewOfFile(mailbox.Get(), FILE_MAP_ALL_ACCESS, 0, 0, kMailboxSize));
    if (!view)
        return 1;
    unsigned char* const area = static_cast<unsigned char*>(view.Get());
    static HostPluginTable table;
    SetEvent(reply_event.Get());  // ready
    for (;;) {
        const HANDLE handles[2] = {request_event.Get(), parent.Get()};
        if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0)
            EndHost(0);  // the saver is gone
        HostRequest request;
        if (!ReadHostRequest(area, kRequestAreaSize, request))
            EndHost(1);
        HostReply reply;
        reply.kind = request.kind;
        reply.sequence = request.sequence;
        kAnswers[static_cast<std::uint32_t>(request.kind) - 1](table, request, reply);
        WriteHostReply(reply, area + kReplyAreaOffset);
        SetEvent(reply_event.Get());
    }
}
