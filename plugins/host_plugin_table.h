#ifndef MOSSFERN_PLUGINS_HOST_PLUGIN_TABLE_H
#define MOSSFERN_PLUGINS_HOST_PLUGIN_TABLE_H

// The plug-ins a decoding host has loaded, by slot: the saver names a
// plug-in by the slot its Load request got.

#include "plugins/host_protocol.h"
#include "plugins/susie_exports.h"

#include <windows.h>

#include <cstdint>

struct HostPlugin {
    HMODULE module = nullptr;
    GetPluginInfoProc GetPluginInfo = nullptr;
    IsSupportedProc IsSupported = nullptr;
    GetPictureInfoProc GetPictureInfo = nullptr;
    GetPictureProc GetPicture = nullptr;
    ConfigurationDlgProc ConfigurationDlg = nullptr;

    // The HostExport bits of the exports found.
    std::uint32_t Exports() const;
};

// Modules are never freed: a plug-in's detach code and the threads it left
// running must never run again in the host, which ends by TerminateProcess.
class HostPluginTable {
public:
    // Looks the module's exports up and gives it the next slot; -1 when
    // every slot is taken.
    std::int32_t Add(HMODULE module);
    // The plug-in in `slot`; none for a slot never given.
    const HostPlugin* At(std::int32_t slot) const;

private:
    HostPlugin plugins_[kHostSlots];
    std::int32_t count_ = 0;
};

#endif
