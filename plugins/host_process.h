#ifndef MOSSFERN_PLUGINS_HOST_PROCESS_H
#define MOSSFERN_PLUGINS_HOST_PROCESS_H

// The saver's side of one decoding host: the running program started again
// with the private switch (see decode_host.h), which loads and calls the
// plug-ins so that no plug-in code runs in the saver's own process. A call
// that does not come back within its bound, and a host that dies under it
// (a crash, an exit, a stack overflow), end the host; the next call starts a
// fresh one.

#include "common/win32_handles.h"
#include "plugins/host_protocol.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

enum class HostWait {
    // The window's thread: messages are dispatched while the host works.
    Pump,
    // A worker thread (the plug-in scan's): it waits on the host alone.
    Block,
};

enum class HostCallResult {
    Replied,  // the reply is in `reply`, checked
    // The host crashed, exited, outlasted the bound, answered nonsense or
    // could not be started; it has been ended.
    Fault,
    // A pumping wait took WM_QUIT (posted again for the caller's loop) or
    // saw its owner window go; the host has been ended, and every later call
    // of this HostProcess is abandoned too.
    Abandoned,
    // Another call into this host is still running (a message dispatched
    // during a pumping wait called again); nothing was asked.
    Busy,
};

// No bound: only a fault or the owner's end ends the wait.
constexpr DWORD kNoBound = INFINITE;

class HostProcess {
public:
    // The event that ends a worker's wait when the run is given up; without
    // it (no handle to be had) a worker's wait only ends with its bound.
    HostProcess() : abandon_event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~HostProcess() { End(); }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // How long a starting host may take to report ready.
    static constexpr DWORD kStartBoundMs = 15000;

    // Starts a host unless one runs; 1 when one runs afterwards.
    int Start(HostWait wait);
    bool Running() const { return static_cast<bool>(process_); }

    // Sends the request (its sequence number is set here) and waits up to
    // `bound_ms` for the reply; a pumping wait for a dialog names the window
    // that owns it as `owner`, whose end abandons the call. Starts the host
    // first when none runs.
    HostCallResult Call(HostRequest& request, HostReply& reply, DWORD bound_ms, HostWait wait,
                        HWND owner = nullptr);

    // The handle value a Picture reply named, taken out of the host (closed
    // there); none when the host did not hold it.
    KernelHandle TakeHandle(std::uint32_t value) const;

    // Ends the host at once, whatever it is doing; nothing of it waits for
    // a plug-in.
    void End();

    bool Abandoned() const { return abandoned_; }
    // Gives every call up from now on, one that waits on another thread
    // (HostWait::Block) at once; the host ends with that call. For the
    // window's thread when it took the quit outside any call of its own.
    void Abandon();
    // A call is running (a message its pumping wait dispatched may ask).
    bool Busy() const { return busy_; }
    // The running host's process; none when no host runs.
    HANDLE Process() const { return process_.Get(); }

private:
    enum class Waited { Signalled, HostGone, Timeout, Abandoned };
    Waited Wait(HANDLE event, DWORD bound_ms, HostWait wait, HWND owner);

    KernelHandle process_;
    KernelHandle mailbox_;
    MappedView view_;
    KernelHandle request_event_;
    KernelHandle reply_event_;
    std::uint32_t sequence_ = 0;
    bool busy_ = false;
    // Read by the plug-in scan's worker while the window's thread may set it.
    std::atomic<bool> abandoned_{false};
    KernelHandle abandon_event_;
};

#endif
