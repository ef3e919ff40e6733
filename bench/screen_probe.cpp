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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "common/win32_handles.h"
#include "common/window_dc.h"

namespace {

double Now()
{
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Every file below the folder, counted; the folder ends without a backslash.
int BareWalk(const std::wstring& folder)
{
    WIN32_FIND_DATAW item;
    const FindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &item));
    if (!search)
        return 0;
    int files = 0;
    do {
        if (!(item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++files;
        else if (std::wcscmp(item.cFileName, L".") != 0 && std::wcscmp(item.cFileName, L"..") != 0)
            files += BareWalk(folder + L"\\" + item.cFileName);
    } while (FindNextFileW(search.Get(), &item));
    return files;
}

// 1 when some pixel of the screen is not black: the screen copied into a
// 32-bit DIB and looked through.
int ScreenLit(HDC screen, HDC memory, const std::uint32_t* pixels, int count, int width, int height)
{
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    for (int i = 0; i < count; ++i) {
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
    double start = Now();
    const int files = BareWalk(wide_tree);
    std::printf("walk %.1f %d\n", (Now() - start) * 1e3, files);
    std::fflush(stdout);

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const MemoryDc memory(CreateCompatibleDC(nullptr));
    if (!bitmap || !memory)
        return 1;
    SelectObject(memory.Get(), bitmap.Get());
    const WindowDc screen(nullptr);

    char command[2048];
    std::snprintf(command, sizeof command, "\"%s\" /s", saver);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    start = Now();
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 1;
    const KernelHandle process_handle(process.hProcess);
    const KernelHandle thread_handle(process.hThread);
    while (Now() - start < timeout_s) {
        if (ScreenLit(screen.Get(), memory.Get(), static_cast<const std::uint32_t*>(bits), width * height, width,
                      height)) {
            std::printf("first %.1f\n", (Now() - start) * 1e3);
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
        const double start = Now();
        PressRight();
        double changed = -1;
        while (Now() - start < 10) {
            if (GetPixel(screen.Get(), x, y) != before) {
                changed = Now() - start;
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
