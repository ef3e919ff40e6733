// The process entry: prepares the process, reads the run mode from the
// command line and does exactly one thing for it. The exit code is always 0
// (the decoding host's switch aside).
#include <windows.h>
#include <shlobj.h>

#include <cstdlib>

#include "host/app_instance.h"
#include "host/change_saver_password.h"
#include "host/command_line.h"
#include "host/dll_search.h"
#include "host/run_mode.h"
#include "plugins/decode_host.h"
#include "plugins/host_protocol.h"
#include "settings/settings_dialog.h"
#include "slideshow/slideshow_saver.h"

namespace {

// The settings file is opened by its bare name, so it lands in the user's
// local application-data folder.
void EnterLocalAppData()
{
    char folder[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        SetCurrentDirectoryA(folder);
}

void RunSaver(HINSTANCE instance, SaverMode mode, HWND parent)
{
    // A preview needs a parent; without one the window would be a topmost
    // full-screen window that no input may close.
    if (mode == SaverMode::Preview && parent == nullptr)
        return;
    SlideshowSaver saver;
    if (!saver.CreateSaverWindow(instance, parent, "WindowsScreenSaverClass"))
        return;
    if (parent == nullptr)
        ShowCursor(FALSE);
    saver.ShowSaverWindow();
    saver.Run();
    if (parent == nullptr)
        ShowCursor(TRUE);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // The decoding host is this program started again; it touches nothing
    // of the saver's (no settings, no folder change, no window).
    if (IsDecodeHostCommand(__argc, __argv))
        return RunDecodeHost(__argc, __argv);
    RestrictDllSearch();
    std::srand(GetTickCount());
    app_instance = instance;
    EnterLocalAppData();

    HWND window = nullptr;
    const SaverMode mode = ParseCommandLine(&window);
    switch (mode) {
    case SaverMode::Config:
        DialogBoxParamA(instance, "CONFIG", window, SettingsDialogProc, 0);
        break;
    case SaverMode::Preview:
    case SaverMode::FullScreen:
    case SaverMode::Test:
        RunSaver(instance, mode, window);
        break;
    case SaverMode::ChangePassword:
        ChangeSaverPassword(instance, window);
        break;
    case SaverMode::Invalid:
        break;
    }
    return 0;
}
