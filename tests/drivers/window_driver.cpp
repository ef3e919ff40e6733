// A small Win32 program that the end-to-end tests use for what needs a window
// of another process: the parent of a preview, a foreground window that takes
// the activation away, messages posted or sent from outside, window facts and
// the system's screen-saver-running flag. One command per run; the answer is
// printed as "name=value" lines so a test script can read it.
//
//   window_driver parent <width> <height> <seconds>
//       a visible borderless top-level window whose client area has that size
//       (borderless, so its window and client rectangles agree, as a preview
//       pane's do); prints "window=<handle>" and keeps it until a WM_CLOSE
//       destroys it or <seconds> pass
//   window_driver foreground <seconds>
//       a captioned window that makes itself the foreground window; prints
//       "window=<handle>"; kept like the parent
//   window_driver find <class> [<parent>]
//       "window=<handle>" of the first top-level window (or child of
//       <parent>) of that class, 0 when there is none
//   window_driver info <handle>
//       the window's class, title, styles, rectangles, parent and process
//   window_driver post <handle> <message> <wparam> <lparam> [<count>]
//       PostMessageA, <count> times; prints "posted=<how many succeeded>"
//   window_driver send <handle> <message> <wparam> <lparam>
//       SendMessageTimeoutA, waiting at most 5 s; prints "sent=1" and
//       "result=<r>", or "sent=0"
//   window_driver closebutton <handle>
//       "found=1", "x=<x>" and "y=<y>": a screen point on the caption's
//       close button, confirmed by the window itself (WM_NCHITTEST), so the
//       test clicks where the button really is; "found=0" when it is not there
//   window_driver loadlibrary <name>
//       what a program that trusted the search path would do: LoadLibraryA
//       of the bare name, such as "winmm.dll"; prints "loaded=<0|1>"
//   window_driver running
//       "running=<0|1>": SPI_GETSCREENSAVERRUNNING
//   window_driver monitors
//       "count=<n>" (SM_CMONITORS) and "virtual=<x> <y> <width> <height>",
//       the virtual screen as the system metrics give it
//
// Numbers are decimal or 0x hexadecimal; window handles are printed in
// decimal, the form the saver's /p and /a switches read.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/drivers/driver_window.h"

namespace {

unsigned long Number(const char* text)
{
    return std::strtoul(text, nullptr, 0);
}

HWND Handle(const char* text)
{
    return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(Number(text)));
}

unsigned long HandleValue(HWND window)
{
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window));
}

int Find(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const HWND parent = argc >= 4 ? Handle(argv[3]) : nullptr;
    const HWND found =
        parent != nullptr ? FindWindowExA(parent, nullptr, argv[2], nullptr) : FindWindowA(argv[2], nullptr);
    std::printf("window=%lu\n", HandleValue(found));
    return 0;
}

int Info(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const HWND window = Handle(argv[2]);
    if (!IsWindow(window)) {
        std::printf("exists=0\n");
        return 0;
    }
    char class_name[256] = {};
    char title[256] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    GetWindowTextA(window, title, sizeof title);
    RECT window_rect = {};
    RECT client_rect = {};
    GetWindowRect(window, &window_rect);
    GetClientRect(window, &client_rect);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    std::printf("exists=1\nclass=%s\ntitle=%s\n", class_name, title);
    std::printf("style=0x%08lx\nexstyle=0x%08lx\n", static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)));
    std::printf("visible=%d\n", IsWindowVisible(window) ? 1 : 0);
    std::printf("rect=%ld %ld %ld %ld\n", window_rect.left, window_rect.top, window_rect.right - window_rect.left,
                window_rect.bottom - window_rect.top);
    std::printf("client=%ld %ld\n", client_rect.right, client_rect.bottom);
    // A top-level window's parent is the desktop; it is shown as 0.
    const HWND parent = GetAncestor(window, GA_PARENT);
    std::printf("parent=%lu\n", HandleValue(parent == GetDesktopWindow() ? nullptr : parent));
    std::printf("process=%lu\n", static_cast<unsigned long>(process));
    std::printf("screen=%d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
}

int Post(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    const int count = argc >= 7 ? static_cast<int>(Number(argv[6])) : 1;
    int posted = 0;
    for (int i = 0; i < count; ++i) {
        if (PostMessageA(Handle(argv[2]), static_cast<UINT>(Number(argv[3])), Number(argv[4]),
                         static_cast<LPARAM>(Number(argv[5]))))
            ++posted;
    }
    std::printf("posted=%d\n", posted);
    return 0;
}

int Send(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    DWORD_PTR result = 0;
    const LRESULT sent = SendMessageTimeoutA(Handle(argv[2]), static_cast<UINT>(Number(argv[3])), Number(argv[4]),
                                             static_cast<LPARAM>(Number(argv[5])), SMTO_ABORTIFHUNG, 5000, &result);
    if (sent != 0)
        std::printf("sent=1\nresult=%lu\n", static_cast<unsigned long>(result));
    else
        std::printf("sent=0\n");
    return 0;
}

int CloseButton(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const HWND window = Handle(argv[2]);
    RECT rect = {};
    GetWindowRect(window, &rect);
    // The close button is the rightmost square of the caption, inside the
    // fixed frame; the window itself confirms the point (one WM_NCHITTEST),
    // since a saver that polls its queue every 10 ms makes each question slow.
    const int frame_x = GetSystemMetrics(SM_CXFIXEDFRAME);
    const int frame_y = GetSystemMetrics(SM_CYFIXEDFRAME);
    const long x = rect.right - frame_x - GetSystemMetrics(SM_CXSIZE) / 2;
    const long y = rect.top + frame_y + GetSystemMetrics(SM_CYCAPTION) / 2;
    DWORD_PTR hit = 0;
    if (!SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 5000, &hit) ||
        hit != HTCLOSE) {
        std::printf("found=0\n");
        return 0;
    }
    std::printf("found=1\nx=%ld\ny=%ld\n", x, y);
    return 0;
}

int LoadBareName(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    std::printf("loaded=%d\n", LoadLibraryA(argv[2]) != nullptr ? 1 : 0);
    return 0;
}

int Monitors(int, char**)
{
    std::printf("count=%d\n", GetSystemMetrics(SM_CMONITORS));
    std::printf("virtual=%d %d %d %d\n", GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    return 0;
}

int Running(int, char**)
{
    BOOL running = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    std::printf("running=%d\n", running ? 1 : 0);
    return 0;
}

int Parent(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    return RunDriverWindow(DriverWindowKind::PreviewParent, static_cast<int>(Number(argv[2])),
                           static_cast<int>(Number(argv[3])), static_cast<DWORD>(Number(argv[4])));
}

int Foreground(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    return RunDriverWindow(DriverWindowKind::Foreground, 320, 200, static_cast<DWORD>(Number(argv[2])));
}

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
};

constexpr Command kCommands[] = {
    {"parent", Parent},
    {"foreground", Foreground},
    {"find", Find},
    {"info", Info},
    {"post", Post},
    {"send", Send},
    {"closebutton", CloseButton},
    {"loadlibrary", LoadBareName},
    {"running", Running},
    {"monitors", Monitors},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    int status = 2;
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0)
            status = command.run(argc, argv);
    }
    std::fflush(stdout);
    return status;
}
