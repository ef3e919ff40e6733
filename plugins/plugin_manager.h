#ifndef MOSSFERN_PLUGINS_PLUGIN_MANAGER_H
#define MOSSFERN_PLUGINS_PLUGIN_MANAGER_H

#include "files/file_list.h"
#include "plugins/decoded_picture.h"
#include "plugins/host_process.h"
#include "plugins/plugin_entry.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// How long the decoding host may take over each kind of call before the
// watchdog ends it; the saver's, which tests lower.
struct HostBounds {
    DWORD load_ms = 5000;  // Probe and Load
    DWORD picture_info_ms = 5000;
    // GetPicture: this much per started 50 megapixels of the picture's
    // size, as GetPictureInfo gave it.
    DWORD picture_ms = 5000;
};

// The Susie image-import plug-ins of one plug-in folder. The manager is the
// folder's file list: a scan with PluginFileFilter keeps the ".spi" files
// that are image-import plug-ins, and Load then loads up to 64 of them, in
// scan order, into a chain between two end markers. After Load the chain
// only changes at destruction, so IsSupported may run on another thread
// while Decode runs on the owner's.
//
// No plug-in code runs in this process: the plug-ins are loaded and called
// in a decoding host (see host_process.h), started at the first call and
// again after a fault. A plug-in whose load brings the host down is left out
// for the run; a file whose decode does is not tried again in the run; once
// the run's faults reach kFaultLimit, every plug-in that caused one is left
// out. The host ends with the manager.
class PluginManager : public FileList {
public:
    PluginManager();
    ~PluginManager();
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    // How long Load waits for the plug-in scan.
    static constexpr DWORD kScanWaitMs = 30000;
    static constexpr int kFaultLimit = 5;

    // Scans `pattern` ("folder\*") and three levels of subfolders, waits up
    // to `scan_wait_ms` for the scan (a scan still running then is stopped),
    // then loads the first 64 files it kept. Called once, before anything
    // else. Only tests wait less than the saver's 30 s.
    // The saver's window thread waits with `wait` Pump, answering its
    // messages meanwhile: a quit it takes then gives the load up at once,
    // the plug-ins loaded so far kept.
    void Load(const char* pattern, DWORD scan_wait_ms = kScanWaitMs, HostWait wait = HostWait::Block);

    // 1 when a loaded plug-in that is not left out claims the path's
    // extension, else -1.
    int IsSupported(const char* path) const;
    // 1 when the plug-in's extension list matches the path, else 0.
    int MatchesExtension(const char* path, const PluginEntry* plugin) const;

    // Asks the plug-ins that claim the path, in chain order, each at the
    // offsets 0, 128, 256, 384 and 512, for a DIB. The first success wins:
    // 1, with `picture` holding it. 0 when nothing decoded, when the file
    // brought the host down before (in this run) or does now, or when the
    // wait was abandoned; `picture` is then left as it was. Messages are
    // dispatched while the host decodes; a Decode they call while this one
    // runs gives 0.
    int Decode(const char* path, DecodedPicture& picture);

    // 1 once a wait of the host's saw WM_QUIT or its owner window go: every
    // later call gives up at once, and a caller's loops over files stop.
    int Abandoned() const;

    // The index-th loaded plug-in in chain order; none outside
    // 0 .. plugin_count - 1.
    PluginEntry* PluginAt(int index) const;

    // What the plug-in's ConfigurationDlg(parent, function) returns, called
    // in the host with messages dispatched meanwhile and no bound; -1 for
    // none, a plug-in without that export, a host that failed under it, a
    // parent that went away, or a call while another one runs. The parent
    // is enabled again afterwards (a dialog that died left it disabled).
    int CallConfigurationDlg(HWND parent, int function, PluginEntry* plugin);

    // 1 while a call into the host runs (a plug-in's dialog, say).
    bool HostBusy() const { return host_.Busy(); }

    // What the plug-in scan's filter asks the host about `path`: 1 for an
    // image plug-in or a file that does not load (Load skips it then), -1
    // for anything else, also for a file whose probe brought the host down.
    int ProbePlugin(const char* path);

    // Releases every plug-in and ends the host; the chain is empty
    // afterwards.
    void Unload();

    // Fills the plug-in's `extensions` from the raw list the host gathered;
    // a plug-in without GetPluginInfo gets an empty one. Returns 1.
    int BuildExtensionList(PluginEntry* plugin, const char* raw_list);

    int plugin_count = 0;
    PluginEntry plugin_head = {};
    PluginEntry plugin_tail = {};
    HostBounds bounds;

private:
    void LoadPlugin(const char* path, HostWait wait);
    // 1 when the plug-in scan ended within `bound_ms`.
    int WaitForScan(HANDLE thread, DWORD bound_ms, HostWait wait);
    // Loads the plug-in into the running host; the call's result.
    HostCallResult LoadIntoHost(PluginEntry* plugin, HostWait wait);
    // A running host with every plug-in that is not left out loaded; a
    // plug-in whose load brings the host down is left out. 1 when there is
    // one.
    int EnsureHost(HostWait wait);
    HostCallResult Ask(HostRequest& request, HostReply& reply, DWORD bound_ms, HostWait wait, HWND owner = nullptr);
    int DecodeWith(PluginEntry* plugin, const char* path, DecodedPicture& picture);
    void RecordFault(PluginEntry* plugin, const char* path);
    bool IsFaultedFile(const char* path) const;

    HostProcess host_;
    // The host holds every loaded plug-in that is not left out.
    bool host_loaded_ = false;
    int run_faults_ = 0;
    std::vector<std::string> faulted_files_;
    // Held by every picture the host handed over and every view of one: the
    // only holder left, the manager lets the host decode into the last
    // picture's section again.
    std::shared_ptr<const int> lease_ = std::make_shared<const int>(0);
};

// The plug-in scan's filter: keeps a ".spi" file that is an image-import
// plug-in, or that cannot be loaded at all (Load then skips it), as the
// manager that is `context` finds it through its host. Runs on the scan
// worker.
int PluginFileFilter(const char* path, void* context);

#endif
