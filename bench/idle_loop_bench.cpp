// The floor under the saver's idle cost on this platform: the saver's loop
// with nothing of the saver in it, for the host bench (bench/host.sh) to
// measure beside the real saver.
//
//   idle_loop_bench sleep <seconds>   Sleep(10) in a loop
//   idle_loop_bench peek <seconds>    what the saver's loop does with an empty
//                                     queue: PeekMessageA(PM_REMOVE), then
//                                     Sleep(10), with a window of its own
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const int peek = std::strcmp(argv[1], "peek") == 0;
    const DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(argv[2])) * 1000;
    const HWND window =
        peek ? CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr) : nullptr;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MSG message;
        if (peek && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        Sleep(10);
    }
    if (window != nullptr)
        DestroyWindow(window);
    return 0;
}
