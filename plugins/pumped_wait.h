#ifndef MOSSFERN_PLUGINS_PUMPED_WAIT_H
#define MOSSFERN_PLUGINS_PUMPED_WAIT_H

// A wait on the window's thread that goes on answering its messages: the
// saver's and the settings dialog's waits for the decoding host, so that a
// key still ends the saver and the dialog still takes its clicks while a
// plug-in works in the host.

#include <windows.h>

enum class Pumped {
    Signalled,  // handles[*which] is signalled
    Timeout,
    // A WM_QUIT was taken; it has been posted again for the thread's own
    // loop.
    Quit,
    OwnerGone,  // the owner window named went away, or was hidden meanwhile
    Failed,  // the wait itself failed (a handle closed under it)
};

// Waits up to `bound_ms` (INFINITE: no bound) for any of `count` handles
// (at most MAXIMUM_WAIT_OBJECTS - 1), dispatching every message that comes
// meanwhile: a dialog's keys through the dialog.
Pumped PumpUntilSignalled(const HANDLE* handles, DWORD count, DWORD bound_ms, HWND owner, DWORD* which);

#endif
