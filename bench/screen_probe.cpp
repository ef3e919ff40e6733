// The saver's figures where a user feels them, read off the screen from
// inside Wine, beside what the platform itself takes in the same run:
//
//   screen_probe.exe first TREE SAVER TIMEOUT-S
//       A bare FindFirstFileW/FindNextFileW walk of TREE (the floor of any
//       scan), then SAVER /s started and the screen polled until any pixel
//       is no longer black. Prints "walk MS FILES" and "first MS" (from the
//       saver's start to its first picture on screen).
//   screen_probe.exe keys COUNT PAUSE-MS
//       COUNT Right arrow presses (SendInput) to the running full-screen
//       saver, PAUSE-MS apart; after each, one pixel in the middle of the
//       screen is polled (GetPixel on the screen's DC) until it changes.
//       Prints "key MS" for each press.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bare_walk.h"
#include "bench/bench_clock.h"
#include "common/win32_handles.h"
#include "common/window_dc.h"
#include "tests/support/pixel_capture.h"

namespace {

// 1 when some pixel of the screen is not black.
int ScreenLit(HDC screen, PixelCapture& capture)
{
    const std::uint32_t* const pixels = capture.CopyFrom(screen);
    for (int i = 0; i < capture.Count(); ++i) {
        if (pixels[i] & 0x00FFFFFFu)
            return 1;
    }
    return 0;
}

int First(const char* tree, const char* saver, int timeout_s)
{
    wchar_t wide_tree[1024];
    if (MultiByteToWideChar(CP_ACP, 0, tree, -1, wide_tree, 1024) == 0)
        return 2;
    double start = NowSeconds();
    const int files = BareWalk(wide_tree);
    std::printf("walk %.1f %d\n", (NowSeconds() - start) * 1e3, files);
    std::fflush(stdout);

    PixelCapture capture(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (!capture.Ready())
        return 1;
    const WindowDc screen(nullptr);

    char command[2048];
    std::snprintf(command, sizeof command, "\"%s\" /s", saver);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    start = NowSeconds();
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 1;
    const KernelHandle process_handle(process.hProcess);
    const KernelHandle thread_handle(process.hThread);
    while (NowSeconds() - start < timeout_s) {
        if (ScreenLit(screen.Get(), capture)) {
            std::printf("first %.1f\n", (NowSeconds() - start) * 1e3);
            return 0;
        }
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
            break;
    }
    std::printf("first none\n");
    return 1;
}

void PressRight()
{
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = VK_RIGHT;
    inputs[1] = inputs[0];
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof inputs[0]);
}

int Keys(int count, int pause_ms)
{
    const WindowDc screen(nullptr);
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    int status = 0;
    for (int press = 0; press < count; ++press) {
        const COLORREF before = GetPixel(screen.Get(), x, y);
        const double start = NowSeconds();
        PressRight();
        double changed = -1;
        while (NowSeconds() - start < 10) {
            if (GetPixel(screen.Get(), x, y) != before) {
                changed = NowSeconds() - start;
                break;
            }
        }
        if (changed < 0) {
            std::printf("key none\n");
            status = 1;
        } else {
            std::printf("key %.1f\n", changed * 1e3);
        }
        std::fflush(stdout);
        Sleep(static_cast<DWORD>(pause_ms));
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "first") == 0)
        return First(argv[2], argv[3], std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "keys") == 0)
        return Keys(std::atoi(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr, "usage: screen_probe first TREE SAVER TIMEOUT-S | keys COUNT PAUSE-MS\n");
    return 2;
}
