#ifndef MOSSFERN_PLUGINS_DECODE_HOST_H
#define MOSSFERN_PLUGINS_DECODE_HOST_H

// The decoding host's whole life: the program started again with the
// private switch (see host_protocol.h) answers its parent's requests from
// the mailbox it inherited, one at a time, until the parent is gone. It
// loads only plug-ins, and system DLLs from the system folder; a crash in a
// plug-in ends it without a dialog; it never writes a file, and it ends by
// TerminateProcess so that no plug-in's detach code or left-behind thread
// runs again. Returns only when its arguments are unusable.
int RunDecodeHost(int argc, const char* const* argv);

#endif
