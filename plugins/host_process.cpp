#include "plugins/host_process.h"

#include "plugins/pumped_wait.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// How long an ended host may take to be gone; its end does not depend on
// any plug-in code, so this is only the system's own time.
constexpr DWORD kEndWaitMs = 5000;
constexpr DWORD kModulePathSize = 1024;

// Made inheritable only while the host is created: a program the saver
// starts later (Space opens a picture) must not inherit the mailbox.
void SetInheritable(HANDLE handle, bool inheritable)
{
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, inheritable ? HANDLE_FLAG_INHERIT : 0);
}

unsigned long HandleValue(HANDLE handle)
{
    return static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(handle));
}

}  // namespace

int HostProcess::Start(HostWait wait)
{
    if (process_)
        return 1;
    // A host never starts a host. A program that reaches a PluginManager
    // without serving the switch would run its own work again as the
    // "host", and start itself once more, and again: a bench program that
    // did so was seen to reach 1,700 processes. Started so, it gets no host,
    // and the program that started it sees a host that never answered.
    if (IsDecodeHostCommand(__argc, __argv))
        return 0;
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    KernelHandle mailbox(CreateFileMappingA(INVALID_HANDLE_VALUE, &inheritable, PAGE_READWRITE, 0, kMailboxSize, nullptr));
    KernelHandle request_event(CreateEventA(&inheritable, FALSE, FALSE, nullptr));
    KernelHandle reply_event(CreateEventA(&inheritable, FALSE, FALSE, nullptr));
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0);
    const KernelHandle parent(self);
    if (!mailbox || !request_event || !reply_event || !parent)
        return 0;
    MappedView view(MapViewOfFile(mailbox.Get(), FILE_MAP_ALL_ACCESS, 0, 0, kMailboxSize));
    char program[kModulePathSize] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, kModulePathSize);
    if (!view || length == 0 || length >= kModulePathSize)
        return 0;
    char command[kModulePathSize + 96];
    std::snprintf(command, sizeof command, "\"%s\" %s %lu %lu %lu %lu", program, kDecodeHostSwitch,
                  HandleValue(mailbox.Get()), HandleValue(request_event.Get()), HandleValue(reply_event.Get()),
                  HandleValue(parent.Get()));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created = {};
    const BOOL started = CreateProcessA(program, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &created);
    for (HANDLE handle : {mailbox.Get(), request_event.Get(), reply_event.Get()})
        SetInheritable(handle, false);
    if (!started)
        return 0;
    const KernelHandle thread(created.hThread);
    process_.Reset(created.hProcess);
    mailbox_ = std::move(mailbox);
    view_ = std::move(view);
    request_event_ = std::move(request_event);
    reply_event_ = std::move(reply_event);
    // The host reports ready on the reply event once it holds the mailbox.
    const Waited waited = Wait(reply_event_.Get(), kStartBoundMs, wait, nullptr);
    if (waited == Waited::Signalled)
        return 1;
    End();
    if (waited == Waited::Abandoned)
        abandoned_ = true;
    return 0;
}

HostCallResult HostProcess::Call(HostRequest& request, HostReply& reply, DWORD bound_ms, HostWait wait, HWND owner)
{
    if (abandoned_)
        return HostCallResult::Abandoned;
    if (busy_)
        return HostCallResult::Busy;
    busy_ = true;
    HostCallResult result = HostCallResult::Fault;
    if (Start(wait)) {
        request.sequence = ++sequence_;
        unsigned char* const mailbox = static_cast<unsigned char*>(view_.Get());
        WriteHostRequest(request, mailbox);
        SetEvent(request_event_.Get());
        const Waited waited = Wait(reply_event_.Get(), bound_ms, wait, owner);
        if (waited == Waited::Signalled &&
            ReadHostReply(mailbox + kReplyAreaOffset, kReplyAreaSize, request.kind, request.sequence, reply) == 1) {
            result = HostCallResult::Replied;
        } else {
            End();
            if (waited == Waited::Abandoned)
                abandoned_ = true;
        }
    }
    if (abandoned_)
        result = HostCallResult::Abandoned;
    busy_ = false;
    return result;
}

KernelHandle HostProcess::TakeHandle(std::uint32_t value) const
{
    HANDLE taken = nullptr;
    if (!process_ || !DuplicateHandle(process_.Get(), reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(value)),
                                      GetCurrentProcess(), &taken, 0, FALSE,
                                      DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS))
        return KernelHandle();
    return KernelHandle(taken);
}

void HostProcess::End()
{
    if (process_) {
        TerminateProcess(process_.Get(), 1);
        WaitForSingleObject(process_.Get(), kEndWaitMs);
    }
    process_.Reset();
    view_.Reset();
    mailbox_.Reset();
    request_event_.Reset();
    reply_event_.Reset();
}

HostProcess::Waited HostProcess::Wait(HANDLE event, DWORD bound_ms, HostWait wait, HWND owner)
{
    if (wait == HostWait::Pump) {
        const HANDLE handles[2] = {event, process_.Get()};
        DWORD which = 0;
        switch (PumpUntilSignalled(handles, 2, bound_ms, owner, &which)) {
        case Pumped::Signalled:
            return which == 0 ? Waited::Signalled : Waited::HostGone;
        case Pumped::Timeout:
            return Waited::Timeout;
        case Pumped::Quit:
        case Pumped::OwnerGone:
            return Waited::Abandoned;
        case Pumped::Failed:
            return Waited::HostGone;
        }
        return Waited::HostGone;
    }
    // A worker's wait ends early too when the window's thread gives the
    // run up (Abandon).
    const HANDLE handles[3] = {event, process_.Get(), abandon_event_.Get()};
    switch (WaitForMultipleObjects(abandon_event_ ? 3 : 2, handles, FALSE, bound_ms)) {
    case WAIT_OBJECT_0:
        return Waited::Signalled;
    case WAIT_OBJECT_0 + 2:
        return Waited::Abandoned;
    case WAIT_TIMEOUT:
        return Waited::Timeout;
    default:
        return Waited::HostGone;
    }
}

void HostProcess::Abandon()
{
    abandoned_ = true;
    if (abandon_event_)
        SetEvent(abandon_event_.Get());
}
