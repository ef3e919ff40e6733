// A full-screen show whose screens change while it runs, on a real saver
// window with the counting test plug-in: the layouts are handed to the saver
// as the system would report them (Xvfb shows Wine one monitor; the
// end-to-end tests change real monitors), and what the window and the
// canvas become is read back.
#include "slideshow/slideshow_saver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/window_dc.h"
#include "imaging/image32.h"
#include "slideshow/monitor_layout.h"
#include "slideshow/system_monitor_layout.h"
#include "tests/plugins/plugin_fixture.h"

namespace {

constexpr UINT_PTR kLayoutTimer = 2;
constexpr int kPictures = 6;

// The canvas pixel at screen point (x, y) of a layout.
std::uint32_t At(const Image32& canvas, const MonitorLayout& layout, int x, int y)
{
    return canvas.pixels[(layout.top + layout.height - 1 - y) * canvas.width + (x - layout.left)];
}

// Whether any pixel of the screen rectangle is not black.
int LitIn(const Image32& canvas, const MonitorLayout& layout, const ScreenRect& rect)
{
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (At(canvas, layout, x, y) != 0xFF000000u)
                return 1;
        }
    }
    return 0;
}

class DisplayChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last test's saver ended as a full-screen run ends, with a
        // quit posted to this thread; a wait for the decoding host would
        // take it as this run's end.
        MSG quit;
        while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        GetCurrentDirectoryA(MAX_PATH, old_directory_);
        const std::string plugin = scratch_.Make("plugins\\test.spi");
        std::string pictures = scratch_.Make("pictures\\");
        pictures.pop_back();
        ASSERT_EQ(InstallTestPlugin(plugin, "ext=*.mft\ncontent=1\ncell=0\n"), 1);
        for (int i = 0; i < kPictures; ++i) {
            char text[64];
            wsprintfA(text, "120 90 %06X\n", 0x204060 + 0x101010 * i);
            ASSERT_TRUE(WriteWholeFile(pictures + "\\p" + std::to_string(i) + ".mft", text));
        }
        SetCurrentDirectoryA(scratch_.path().c_str());
        ASSERT_TRUE(WriteWholeFile("Mossferncfg.txt", "<Plugin>" + plugin.substr(0, plugin.find_last_of('\\')) +
                                                          "</Plugin>\r\n<Picture>" + pictures + "</Picture>\r\n"));
        // Made as the full-screen window; the test's command line names no
        // mode, so the mode is set by hand. A class stays registered with
        // the process, so each test's saver has one of its own.
        static int tests = 0;
        class_name_ = "MossfernDisplayChangeTest" + std::to_string(++tests);
        ASSERT_EQ(saver_.CreateSaverWindow(GetModuleHandleA(nullptr), nullptr, class_name_.c_str()), 1);
        saver_.run_mode = SaverMode::FullScreen;
        ASSERT_EQ(saver_.Initialize(), 1);
        ASSERT_EQ(WaitForSingleObject(saver_.scan_thread.Get(), 30000), WAIT_OBJECT_0);
        for (int i = 0; i < 3000 && (saver_.phase == 0 || saver_.showing_sample); ++i) {
            Sleep(10);
            saver_.Idle();
        }
        ASSERT_EQ(saver_.phase, 1);
        system_ = SystemMonitorLayout();
    }

    void TearDown() override
    {
        saver_.Terminate();
        SetCurrentDirectoryA(old_directory_);
    }

    void Step()
    {
        saver_.ticks_left = 0;
        saver_.Idle();
    }

    RECT WindowRect() const
    {
        RECT rect = {};
        GetWindowRect(saver_.window, &rect);
        return rect;
    }

    void ExpectWindowOn(const MonitorLayout& layout)
    {
        const RECT rect = WindowRect();
        EXPECT_EQ(rect.left, layout.left);
        EXPECT_EQ(rect.top, layout.top);
        EXPECT_EQ(rect.right - rect.left, layout.width);
        EXPECT_EQ(rect.bottom - rect.top, layout.height);
    }

    void ExpectDisplayOf(const MonitorLayout& layout)
    {
        ExpectWindowOn(layout);
        ASSERT_NE(saver_.canvas, nullptr);
        ASSERT_NE(saver_.screen_surface, nullptr);
        EXPECT_EQ(saver_.canvas->width, layout.width);
        EXPECT_EQ(saver_.canvas->height, layout.height);
        EXPECT_EQ(saver_.screen_surface->width, layout.width);
        EXPECT_EQ(saver_.screen_surface->height, layout.height);
        EXPECT_EQ(saver_.window_width, layout.width);
        EXPECT_EQ(saver_.window_height, layout.height);
        EXPECT_EQ(SameLayout(saver_.monitor_layout, layout), 1);
    }

    // The system's monitor with a second one of 800 x 600 left of it, where
    // the coordinates are negative.
    MonitorLayout WithSecondOnTheLeft() const
    {
        const ScreenRect primary{system_.left, system_.top, system_.left + system_.width,
                                 system_.top + system_.height};
        const ScreenRect monitors[2] = {primary, {primary.left - 800, primary.top, primary.left, primary.top + 600}};
        const ScreenRect screen{monitors[1].left, primary.top, primary.right, primary.bottom};
        return LayoutOnCanvas(screen, monitors, 2);
    }

    std::string class_name_;
    ScratchFolder scratch_;
    char old_directory_[MAX_PATH] = {};
    SlideshowSaver saver_;
    MonitorLayout system_ = {};
};

TEST_F(DisplayChange, AMonitorAddedOnTheLeftIsCoveredAndShowsPicturesWhileTheCollageStays)
{
    for (int i = 0; i < 4; ++i)
        Step();
    const int width = saver_.canvas->width;
    const int height = saver_.canvas->height;
    const Image32& before = *saver_.canvas;
    std::string old_pixels(reinterpret_cast<const char*>(before.pixels), sizeof(std::uint32_t) * width * height);
    const MonitorLayout old_layout = saver_.monitor_layout;

    const MonitorLayout two = WithSecondOnTheLeft();
    saver_.TakeLayout(two);
    ExpectDisplayOf(two);
    const std::uint32_t* old = reinterpret_cast<const std::uint32_t*>(old_pixels.data());
    for (int y = old_layout.top; y < old_layout.top + height; ++y) {
        for (int x = old_layout.left; x < old_layout.left + width; ++x) {
            const std::uint32_t was = old[(old_layout.top + height - 1 - y) * width + (x - old_layout.left)];
            ASSERT_EQ(At(*saver_.canvas, two, x, y), was) << "the collage moved at " << x << ", " << y;
        }
    }
    const ScreenRect second{two.left, two.top, two.left + 800, two.top + two.height};
    EXPECT_FALSE(LitIn(*saver_.canvas, two, second)) << "the new monitor starts black";

    // Each step picks one of the two monitors with even odds: 30 steps miss
    // the new one with odds of 1 in 2^30.
    for (int i = 0; i < 30 && !LitIn(*saver_.canvas, two, {two.left, two.top, two.left + 800, two.top + 600}); ++i)
        Step();
    EXPECT_TRUE(LitIn(*saver_.canvas, two, {two.left, two.top, two.left + 800, two.top + 600}))
        << "no picture reached the new monitor";
    EXPECT_FALSE(LitIn(*saver_.canvas, two, {two.left, two.top + 600, two.left + 800, two.top + two.height}))
        << "a picture below the smaller monitor";

    // And back: the primary's part stays, the second's goes.
    const std::uint32_t corner = At(*saver_.canvas, two, system_.left + 5, system_.top + 5);
    saver_.TakeLayout(system_);
    ExpectDisplayOf(system_);
    EXPECT_EQ(At(*saver_.canvas, system_, system_.left + 5, system_.top + 5), corner);
}

TEST_F(DisplayChange, ShortOfMemoryTheShowGoesOnBlackAndComesBackWithTheNextChange)
{
    Step();
    // A virtual screen whose canvas no 32-bit process can have.
    const ScreenRect huge{0, 0, 30000, 30000};
    saver_.TakeLayout(LayoutOnCanvas(huge, &huge, 1));
    EXPECT_EQ(saver_.canvas, nullptr);
    EXPECT_TRUE(saver_.screen_surface == nullptr || saver_.screen_surface->bits == nullptr);
    for (int i = 0; i < 5; ++i)
        Step();
    saver_.Paint(WindowDc(saver_.window).Get(), nullptr);
    SendMessageA(saver_.window, WM_PAINT, 0, 0);
    EXPECT_EQ(saver_.phase, 1);
    EXPECT_GT(saver_.PictureCount(), 0) << "the pictures stay in the show";

    saver_.TakeLayout(system_);
    ExpectDisplayOf(system_);
    Step();
    EXPECT_TRUE(LitIn(*saver_.canvas, system_,
                      {system_.left, system_.top, system_.left + system_.width, system_.top + system_.height}))
        << "the show draws again";
}

// The message and the timer only note the change; the window, the canvas and
// the surface change in the idle work, between steps.
TEST_F(DisplayChange, TheChangeIsNotedByTheMessageOrTheTimerAndMadeInTheIdleWork)
{
    Step();
    const MonitorLayout two = WithSecondOnTheLeft();
    HANDLE handles[ScreenSaver::kMaxIdleWakeHandles];
    DWORD count = 0;
    struct Notice {
        const char* name;
        UINT message;
        WPARAM wparam;
    };
    const Notice notices[] = {{"WM_DISPLAYCHANGE", WM_DISPLAYCHANGE, 32}, {"the layout timer", WM_TIMER, kLayoutTimer}};
    for (const Notice& notice : notices) {
        SCOPED_TRACE(notice.name);
        saver_.TakeLayout(two);  // the screens as the show last saw them
        ASSERT_EQ(saver_.display_change_pending, 0);
        SendMessageA(saver_.window, notice.message, notice.wparam, 0);
        EXPECT_EQ(saver_.display_change_pending, 1);
        ExpectWindowOn(two);
        EXPECT_EQ(saver_.canvas->width, two.width) << "the canvas changed in the message";
        EXPECT_EQ(saver_.IdleWait(handles, &count), 0u) << "the idle work is due at once";
        const int ticks_left = saver_.ticks_left;
        saver_.Idle();
        EXPECT_EQ(saver_.display_change_pending, 0);
        EXPECT_EQ(saver_.ticks_left, ticks_left) << "the change counted as a tick";
        ExpectDisplayOf(system_);
    }
    // The timer finds the screens as the show has them: nothing to do.
    SendMessageA(saver_.window, WM_TIMER, kLayoutTimer, 0);
    EXPECT_EQ(saver_.display_change_pending, 0);
}

TEST_F(DisplayChange, ThePreviewAndTheTestWindowIgnoreIt)
{
    for (const SaverMode mode : {SaverMode::Preview, SaverMode::Test}) {
        saver_.run_mode = mode;
        saver_.monitor_layout = WithSecondOnTheLeft();
        SendMessageA(saver_.window, WM_DISPLAYCHANGE, 32, 0);
        SendMessageA(saver_.window, WM_TIMER, kLayoutTimer, 0);
        EXPECT_EQ(saver_.display_change_pending, 0);
    }
    saver_.run_mode = SaverMode::FullScreen;
}

}  // namespace
