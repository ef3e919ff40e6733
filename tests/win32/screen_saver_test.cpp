#include "host/screen_saver.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/win32_handles.h"

namespace {

// A saver that counts what the host calls. In a preview its first idle tick
// records when it came and destroys the window, as a parent would; or, when
// `destroy_early` is set, Initialize does, so the window is gone before the
// start delay begins.
class CountingSaver : public ScreenSaver {
public:
    int Initialize() override
    {
        if (destroy_early)
            DestroyWindow(window);
        return 1;
    }
    void Terminate() override { ++terminate_calls; }
    void Idle() override
    {
        if (run_mode == SaverMode::Preview && first_idle_tick == 0) {
            first_idle_tick = GetTickCount();
            DestroyWindow(window);
        }
        ++idle_calls;
    }

    int terminate_calls = 0;
    int idle_calls = 0;
    int destroy_early = 0;
    DWORD first_idle_tick = 0;
};

// A saver with nothing due until its handle is signalled: the loop must
// sleep until then, not call Idle every tick. Its first Idle closes the run.
class WakingSaver : public CountingSaver {
public:
    DWORD IdleWait(HANDLE* handles, DWORD* count) override
    {
        handles[0] = wake;
        *count = 1;
        return INFINITE;
    }
    void Idle() override
    {
        ++idle_calls;
        RequestClose();
    }

    HANDLE wake = nullptr;
};

DWORD WINAPI SignalLater(void* event)
{
    Sleep(300);
    SetEvent(static_cast<HANDLE>(event));
    return 0;
}

// The saver reads its mode from the process's own command line, so each
// test sets the arguments it needs. The window is a hidden child of a hidden
// window of the test's own: it never takes the activation from anything else
// on the display. Each test's saver registers a class of its own name, since
// a class can be registered once per process.
//
// A loop that nothing ends would hang the test; a watchdog thread ends the
// program after a minute instead: long enough for a
// machine busy with the rest of the test run.
class ScreenSaverTest : public testing::Test {
protected:
    void SetUp() override
    {
        test_done.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        watchdog.Reset(CreateThread(nullptr, 0, Watchdog, test_done.Get(), 0, nullptr));
        ASSERT_TRUE(watchdog);
        parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }

    void TearDown() override
    {
        DestroyWindow(parent);
        DrainQueue();
        SetEvent(test_done.Get());
        WaitForSingleObject(watchdog.Get(), INFINITE);
    }

    static DWORD WINAPI Watchdog(void* test_done)
    {
        if (WaitForSingleObject(static_cast<HANDLE>(test_done), 60000) == WAIT_TIMEOUT) {
            std::fprintf(stderr, "%s: the saver's loop never ended\n",
                         testing::UnitTest::GetInstance()->current_test_info()->name());
            ExitProcess(3);
        }
        return 0;
    }

    // Creates the saver's window as the entry would, with `switch_text` and
    // the parent's number as the process's arguments.
    void Create(CountingSaver& saver, const char* switch_text, const char* class_name)
    {
        static char program[] = "screen_saver_test.exe";
        static char switch_buffer[16];
        static char parent_text[16];
        static char* arguments[] = {program, switch_buffer, parent_text, nullptr};
        lstrcpynA(switch_buffer, switch_text, sizeof switch_buffer);
        wsprintfA(parent_text, "%lu", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(parent)));
        __argc = 3;
        __argv = arguments;
        ASSERT_EQ(saver.CreateSaverWindow(GetModuleHandleA(nullptr), parent, class_name), 1);
        ASSERT_NE(saver.window, nullptr);
    }

    // Takes every message left in the queue (quit messages included), so
    // that no test's quit ends the next test's loop.
    static int DrainQueue()
    {
        int quits = 0;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                ++quits;
        }
        return quits;
    }

    KernelHandle test_done;
    KernelHandle watchdog;
    HWND parent = nullptr;
};

TEST_F(ScreenSaverTest, TwoClosingInputsQueuedTogetherTerminateTwiceAndEndTheRunOnce)
{
    CountingSaver saver;
    Create(saver, "/t", "MossfernTestTwoInputs");
    ASSERT_TRUE(PostMessageA(saver.window, WM_KEYDOWN, VK_SPACE, 0));
    ASSERT_TRUE(PostMessageA(saver.window, WM_LBUTTONDOWN, MK_LBUTTON, 0));
    EXPECT_EQ(saver.Run(), 1);
    EXPECT_EQ(saver.terminate_calls, 2);
    // Both quits made one: nothing is left that could end anything else.
    EXPECT_EQ(DrainQueue(), 0);
}

TEST_F(ScreenSaverTest, FullScreenWindowDestroyedFromOutsideEndsTheRunOnce)
{
    CountingSaver saver;
    Create(saver, "/s", "MossfernTestOutsideClose");
    ASSERT_TRUE(PostMessageA(saver.window, WM_CLOSE, 0, 0));
    EXPECT_EQ(saver.Run(), 1);
    EXPECT_EQ(saver.terminate_calls, 1);
    EXPECT_FALSE(IsWindow(saver.window));
    BOOL running = TRUE;
    SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    EXPECT_FALSE(running);
}

TEST_F(ScreenSaverTest, FullScreenWindowDestroyedAfterAClosingInputClosesNoMore)
{
    CountingSaver saver;
    Create(saver, "/s", "MossfernTestCloseThenDestroy");
    ASSERT_TRUE(PostMessageA(saver.window, WM_KEYDOWN, VK_SPACE, 0));
    ASSERT_TRUE(PostMessageA(saver.window, WM_CLOSE, 0, 0));
    EXPECT_EQ(saver.Run(), 1);
    EXPECT_EQ(saver.terminate_calls, 1);
}

TEST_F(ScreenSaverTest, PreviewIdleWorkStartsAfterTheStartDelay)
{
    CountingSaver saver;
    Create(saver, "/p", "MossfernTestPreviewDelay");
    ASSERT_EQ(saver.run_mode, SaverMode::Preview);
    const DWORD start = GetTickCount();
    EXPECT_EQ(saver.Run(), 1);
    EXPECT_EQ(saver.preview_waiting, 0);
    EXPECT_GE(saver.first_idle_tick - start, 450u);
    // The window's destruction ended the run through Close.
    EXPECT_EQ(saver.terminate_calls, 1);
}

TEST_F(ScreenSaverTest, PreviewWindowGoneBeforeTheStartDelayEndsTheRun)
{
    CountingSaver saver;
    Create(saver, "/p", "MossfernTestPreviewGone");
    saver.destroy_early = 1;
    EXPECT_EQ(saver.Run(), 1);
    EXPECT_EQ(saver.terminate_calls, 1);
    EXPECT_EQ(saver.idle_calls, 0);
}

TEST_F(ScreenSaverTest, AWaitingLoopCallsIdleOnlyOnceItsHandleIsSignalled)
{
    WakingSaver saver;
    Create(saver, "/t", "MossfernTestWakeHandle");
    const KernelHandle wake(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    saver.wake = wake.Get();
    const KernelHandle signaller(CreateThread(nullptr, 0, SignalLater, wake.Get(), 0, nullptr));
    ASSERT_TRUE(signaller);
    EXPECT_EQ(saver.Run(), 1);
    EXPECT_EQ(WaitForSingleObject(wake.Get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(saver.idle_calls, 1) << "Idle ran before its handle woke the loop";
    EXPECT_EQ(saver.terminate_calls, 1);
    WaitForSingleObject(signaller.Get(), INFINITE);
}

struct InputCase {
    const char* name;
    UINT message;
    WPARAM wparam;
    int closes_preview;
    int closes_full_screen;
    int closes_test;
};

// Which single input ends which mode; -1 where the input goes on to
// DefWindowProcA, which is not ours to test.
constexpr InputCase kInputCases[] = {
    {"key", WM_KEYDOWN, 'A', 0, 1, 1},
    {"system key", WM_SYSKEYDOWN, VK_F10, 0, 1, 1},
    {"left button", WM_LBUTTONDOWN, MK_LBUTTON, 0, 1, 1},
    {"right button", WM_RBUTTONDOWN, MK_RBUTTON, 0, 1, 1},
    {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, 0, 1, 1},
    {"other application activated", WM_ACTIVATEAPP, 0, 0, 1, 0},
    {"this application activated", WM_ACTIVATEAPP, 1, 0, 0, 0},
    {"suspend", WM_POWERBROADCAST, PBT_APMSUSPEND, 0, 1, 1},
    {"resume", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0, 0, 0},
    {"timer", WM_TIMER, 1, 0, 0, 0},
    {"screen save command", WM_SYSCOMMAND, SC_SCREENSAVE, -1, 0, -1},
    {"next window command", WM_SYSCOMMAND, SC_NEXTWINDOW, -1, 0, -1},
};

TEST_F(ScreenSaverTest, EachModeClosesOnItsOwnInputs)
{
    CountingSaver saver;
    Create(saver, "/t", "MossfernTestInputTable");
    const SaverMode modes[] = {SaverMode::Preview, SaverMode::FullScreen, SaverMode::Test};
    for (const InputCase& input : kInputCases) {
        const int expected[] = {input.closes_preview, input.closes_full_screen, input.closes_test};
        for (int m = 0; m < 3; ++m) {
            if (expected[m] < 0)
                continue;
            SCOPED_TRACE(testing::Message() << input.name << " in mode " << static_cast<int>(modes[m]));
            saver.run_mode = modes[m];
            saver.terminate_calls = 0;
            saver.preview_waiting = 1;
            EXPECT_EQ(SendMessageA(saver.window, input.message, input.wparam, 0), 0);
            EXPECT_EQ(saver.terminate_calls, expected[m]);
            EXPECT_EQ(DrainQueue(), expected[m]);
            EXPECT_TRUE(IsWindow(saver.window));
            // Only the timer ends the start delay.
            EXPECT_EQ(saver.preview_waiting, input.message == WM_TIMER ? 0 : 1);
        }
    }
}

}  // namespace
