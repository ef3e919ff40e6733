// One slideshow step without decoding, measured against one memcpy of the
// canvas: the current picture (one monitor's size) is drawn onto the canvas,
// the screen surface is refreshed from it and blitted to a window of the
// canvas's size, through the saver's own ShowCurrentPicture. Prints the two
// times and their ratio, all measured in this one run: for the desktop (the
// primary monitor's canvas) and, when the display has more than one monitor,
// for the full-screen collage across all of them, with the second against
// the first.
//
//   slideshow_step_bench [repeats]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/window_dc.h"
#include "imaging/dib_surface.h"
#include "imaging/image32.h"
#include "imaging/tiled_image.h"
#include "plugins/decode_host.h"
#include "plugins/host_protocol.h"
#include "slideshow/slideshow_saver.h"
#include "slideshow/system_monitor_layout.h"

namespace {

double Seconds()
{
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

HWND MakeWindow(HINSTANCE instance, int x, int y, int width, int height)
{
    const HWND window = CreateWindowExA(WS_EX_TOPMOST, "MossfernStepBench", "", WS_POPUP | WS_VISIBLE, x, y, width,
                                        height, nullptr, nullptr, instance, nullptr);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    return window;
}

// A picture of the first monitor's size with a pattern, stored in the
// saver's current slot as a decoded picture would be.
int StoreScreenPicture(SlideshowSaver& saver)
{
    Image32 picture;
    if (!picture.Create(saver.monitor_layout.monitors[0].width, saver.monitor_layout.monitors[0].height))
        return 0;
    for (int i = 0; i < picture.width * picture.height; ++i)
        picture.pixels[i] = 0xFF000000u | static_cast<unsigned>(i * 2654435761u >> 8);
    if (!saver.current_picture->Allocate(picture.width, picture.height))
        return 0;
    saver.current_picture->StoreImage(picture, 0, 0);
    return 1;
}

struct StepFigures {
    int width;
    int height;
    int monitors;
    double step;
    double memcpy_time;
};

// Starts the saver on `window` (the canvas's size), times its step and a
// memcpy of its canvas, and prints both; width 0 when the display could not
// be made.
StepFigures MeasureStep(SlideshowSaver& saver, HWND window, int repeats)
{
    saver.instance = GetModuleHandleA(nullptr);
    saver.window = window;
    saver.Initialize();
    if (saver.current_picture == nullptr || !StoreScreenPicture(saver)) {
        std::printf("could not make the display\n");
        return StepFigures{};
    }

    saver.ShowCurrentPicture();  // warm up: pages touched, X resources made
    const double step_start = Seconds();
    for (int i = 0; i < repeats; ++i)
        saver.ShowCurrentPicture();
    GdiFlush();
    const double step = (Seconds() - step_start) / repeats;

    // Where the time goes: the four parts of the step one by one.
    double parts[4] = {};
    for (int i = 0; i < repeats; ++i) {
        double start = Seconds();
        saver.screen_surface->Clear(0, 0, 0, saver.screen_surface->width, saver.screen_surface->height);
        parts[0] += Seconds() - start;
        start = Seconds();
        saver.current_picture->DrawWithin(*saver.canvas, 0, 0, saver.monitor_layout.monitors[0]);
        parts[1] += Seconds() - start;
        start = Seconds();
        saver.screen_surface->CopyFromImage32(saver.canvas->width, saver.canvas->height, saver.canvas->pixels);
        parts[2] += Seconds() - start;
        start = Seconds();
        {
            const WindowDc dc(saver.window);
            BitBlt(dc.Get(), 0, 0, saver.screen_width, saver.screen_height, saver.screen_surface->memory_dc.Get(), 0, 0,
                   SRCCOPY);
        }
        GdiFlush();
        parts[3] += Seconds() - start;
    }

    const std::size_t canvas_bytes = static_cast<std::size_t>(saver.canvas->width) * saver.canvas->height * 4;
    unsigned char* const copy = new unsigned char[canvas_bytes];
    std::memcpy(copy, saver.canvas->pixels, canvas_bytes);
    const double copy_start = Seconds();
    for (int i = 0; i < repeats; ++i) {
        std::memcpy(copy, saver.canvas->pixels, canvas_bytes);
        // Keeps the copies from being folded into one.
        copy[i % canvas_bytes] ^= 1;
    }
    const double memcpy_time = (Seconds() - copy_start) / repeats;
    delete[] copy;

    const StepFigures figures{saver.screen_width, saver.screen_height, saver.monitor_layout.count, step, memcpy_time};
    std::printf(
        "screen %dx%d (%d monitor%s): step without decoding %.2f ms, memcpy of the canvas %.2f ms, "
        "ratio %.2f (goal <= 4)\n",
        figures.width, figures.height, figures.monitors, figures.monitors == 1 ? "" : "s", step * 1000,
        memcpy_time * 1000, step / memcpy_time);
    std::printf("  clear %.2f ms, draw %.2f ms, surface refresh %.2f ms, blit %.2f ms\n", parts[0] * 1000 / repeats,
                parts[1] * 1000 / repeats, parts[2] * 1000 / repeats, parts[3] * 1000 / repeats);
    saver.Terminate();
    DestroyWindow(saver.window);
    saver.window = nullptr;
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    // The saver's plug-in manager starts this program again as its decoding
    // host; without this, each start would run the bench and start another.
    if (IsDecodeHostCommand(argc, argv))
        return RunDecodeHost(argc, argv);
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 60;
    // The settings name an empty picture folder and no plug-ins: only the
    // display part of the saver is wanted.
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    SetCurrentDirectoryA(folder);
    std::FILE* const settings = std::fopen("Mossferncfg.txt", "wb");
    if (settings != nullptr) {
        std::fprintf(settings, "<Plugin>Z:\\nonexistent</Plugin>\r\n<Picture>Z:\\nonexistent</Picture>\r\n");
        std::fclose(settings);
    }
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = instance;
    window_class.lpszClassName = "MossfernStepBench";
    RegisterClassA(&window_class);

    // The desktop's canvas, on the primary monitor, as with one monitor.
    static SlideshowSaver desktop;
    const StepFigures one = MeasureStep(
        desktop, MakeWindow(instance, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), repeats);
    if (one.width == 0)
        return 1;
    if (SystemMonitorLayout().count < 2)
        return 0;

    // The full-screen collage across every monitor.
    static SlideshowSaver collage;
    collage.run_mode = SaverMode::FullScreen;
    const StepFigures all =
        MeasureStep(collage,
                    MakeWindow(instance, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)),
                    repeats);
    if (all.width == 0)
        return 1;
    std::printf(
        "%d monitors against one: step %.2f times as long, on a canvas %.2f times as large; "
        "ratio to the memcpy %.2f against %.2f\n",
        all.monitors, all.step / one.step,
        static_cast<double>(all.width) * all.height / (static_cast<double>(one.width) * one.height),
        all.step / all.memcpy_time, one.step / one.memcpy_time);
    return 0;
}
