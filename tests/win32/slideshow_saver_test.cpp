// The slideshow run on a real saver with the counting test plug-in: every
// GetPicture call lands in the plug-in's log, so the decodes of each step of
// the three-picture cache can be counted and named; and what a preview-sized
// window shows, read back from the window.
#include "slideshow/show_order.h"
#include "slideshow/slideshow_saver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/win32_handles.h"
#include "common/window_dc.h"
#include "files/ansi_item_name.h"
#include "imaging/image32.h"
#include "imaging/tiled_image.h"
#include "slideshow/picture_filter.h"
#include "tests/plugins/plugin_fixture.h"
#include "tests/support/pixel_capture.h"

namespace {

// Test picture i is (20 + i) x 10 pixels of colour 0x1000 + i, so a slot's
// width names the picture it holds.
int WidthOf(int picture)
{
    return 20 + picture;
}

class SlideshowShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCurrentDirectoryA(MAX_PATH, old_directory_);
        plugin_ = scratch_.Make("plugins\\test.spi");
        log_ = scratch_.path() + "\\decodes.log";
        pictures_ = scratch_.Make("pictures\\");
        pictures_.pop_back();
        SetCurrentDirectoryA(scratch_.path().c_str());
    }

    void TearDown() override { SetCurrentDirectoryA(old_directory_); }

    // The plug-in claims *.mft and reads each picture's size and colour from
    // the file itself.
    void InstallPlugin(const std::string& extra = "") { ASSERT_EQ(InstallTestPlugin(plugin_, Sidecar(extra)), 1); }

    // The plug-in reads its side-car at every call, so this changes how a
    // loaded plug-in behaves; `extra` adds lines.
    void Configure(const std::string& extra = "") { ASSERT_TRUE(WriteWholeFile(plugin_ + ".ini", Sidecar(extra))); }

    std::string Sidecar(const std::string& extra) const
    {
        return "ext=*.mft\ncontent=1\ncell=0\nlog=" + log_ + "\n" + extra;
    }

    void AddPictures(int n)
    {
        for (int i = 0; i < n; ++i) {
            char text[64];
            if (screen_covering_)
                wsprintfA(text, "%d %d %06X\n", GetSystemMetrics(SM_CXSCREEN) + 20, GetSystemMetrics(SM_CYSCREEN) + 20,
                          CoveringColour(i));
            else
                wsprintfA(text, "%d 10 %06X\n", WidthOf(i), 0x1000 + i);
            ASSERT_TRUE(WriteWholeFile(PicturePath(i), text));
        }
    }

    std::string PicturePath(int i) const { return pictures_ + "\\p" + std::to_string(i) + ".mft"; }

    void WriteSettings(const std::string& ok_words = "", const std::string& ng_words = "")
    {
        const std::string plugins = plugin_.substr(0, plugin_.find_last_of('\\'));
        ASSERT_TRUE(WriteWholeFile("Mossferncfg.txt", "<Plugin>" + plugins + "</Plugin>\r\n<Picture>" + pictures_ +
                                                          "</Picture>\r\n<NG>" + ng_words + "</NG>\r\n<OK>" + ok_words +
                                                          "</OK>\r\n"));
    }

    // Initialize, then idle until the scan is seen to end, so the show steps
    // through the whole list (the sample may not have begun it first).
    // `extra` adds side-car lines.
    void Start(int n, const std::string& extra = "")
    {
        InstallPlugin(extra);
        AddPictures(n);
        WriteSettings();
        saver_.instance = GetModuleHandleA(nullptr);
        ASSERT_EQ(saver_.Initialize(), 1);
        ASSERT_EQ(WaitForSingleObject(saver_.scan_thread.Get(), 30000), WAIT_OBJECT_0);
        for (int i = 0; i < 3000 && saver_.phase == 0; ++i) {
            Sleep(10);
            saver_.Idle();
        }
        ASSERT_EQ(saver_.phase, 1);
        ASSERT_EQ(saver_.showing_sample, 0);
        ASSERT_EQ(saver_.pictures.count, n);
    }

    // The paths of the decode attempts so far (offset 0 calls), in order.
    std::vector<std::string> Decodes() const
    {
        std::vector<std::string> paths;
        for (const std::string& line : ReadLines(log_)) {
            const std::string prefix = "GetPicture 0 ";
            if (line.compare(0, prefix.size(), prefix) == 0)
                paths.push_back(line.substr(prefix.size()));
        }
        return paths;
    }

    // One step in `direction`, as a key does it; the decodes it made.
    std::vector<std::string> Step(int direction)
    {
        const size_t before = Decodes().size();
        saver_.step_direction = direction;
        saver_.ticks_left = 0;
        saver_.Idle();
        const std::vector<std::string> all = Decodes();
        return std::vector<std::string>(all.begin() + before, all.end());
    }

    std::string PathOf(int index) { return saver_.pictures.PathAt(index); }

    // Every slot holds the picture its cached index names.
    void ExpectSlotsSettled()
    {
        EXPECT_EQ(saver_.current_cached_index, saver_.current_index);
        EXPECT_EQ(saver_.next_cached_index, saver_.next_index);
        EXPECT_EQ(saver_.previous_cached_index, saver_.previous_index);
        EXPECT_EQ(saver_.current_picture->width, WidthOf(PictureNumber(saver_.current_index)));
        EXPECT_EQ(saver_.next_picture->width, WidthOf(PictureNumber(saver_.next_index)));
        EXPECT_EQ(saver_.previous_picture->width, WidthOf(PictureNumber(saver_.previous_index)));
    }

    // The file number i of "p<i>.mft" at a list index.
    int PictureNumber(int index)
    {
        const std::string path = PathOf(index);
        const size_t p = path.find_last_of('p');
        return std::stoi(path.substr(p + 1));
    }

    int CanvasHolds(unsigned colour) const
    {
        const Image32& canvas = *saver_.canvas;
        for (int i = 0; i < canvas.width * canvas.height; ++i) {
            if (canvas.pixels[i] == (0xFF000000u | colour))
                return 1;
        }
        return 0;
    }

    void ExpectThreeDecodesPerStep(int n);

    // Picture i larger than the screen, centred over all of it, in a colour
    // of its own (0xRRGGBB).
    static unsigned CoveringColour(int i) { return 0x402080u + 0x081808u * static_cast<unsigned>(i); }

    int screen_covering_ = 0;
    ScratchFolder scratch_;
    std::string plugin_;
    std::string log_;
    std::string pictures_;
    char old_directory_[MAX_PATH] = {};
    SlideshowSaver saver_;
};

TEST_F(SlideshowShow, NoPicturesDecodesNothingAndKeepsTheCanvasBlack)
{
    Start(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Step(i < 2 ? 1 : -1).empty());
    EXPECT_TRUE(Decodes().empty());
    const Image32& canvas = *saver_.canvas;
    for (int i = 0; i < canvas.width * canvas.height; ++i)
        ASSERT_EQ(canvas.pixels[i], 0xFF000000u);
}

// With one or two pictures the neighbours are not distinct: every step, in
// either direction, reloads all three slots.
void SlideshowShow::ExpectThreeDecodesPerStep(int n)
{
    Start(n);
    int last_current = -1;
    for (int step = 0; step < 4; ++step) {
        const std::vector<std::string> decodes = Step(step == 2 ? -1 : 1);
        ASSERT_EQ(decodes.size(), 3u);
        EXPECT_EQ(decodes[0], PathOf(saver_.current_index));
        EXPECT_EQ(decodes[1], PathOf(saver_.next_index));
        EXPECT_EQ(decodes[2], PathOf(saver_.previous_index));
        ExpectSlotsSettled();
        if (n == 2) {
            EXPECT_NE(saver_.current_index, last_current) << "two pictures alternate";
            EXPECT_EQ(saver_.next_index, saver_.previous_index);
        }
        last_current = saver_.current_index;
    }
}

TEST_F(SlideshowShow, OnePictureDecodesThreeTimesPerStep)
{
    ExpectThreeDecodesPerStep(1);
}

TEST_F(SlideshowShow, TwoPicturesDecodeThreeTimesPerStep)
{
    ExpectThreeDecodesPerStep(2);
}

TEST_F(SlideshowShow, SteadySteppingDecodesOnePictureInEitherDirection)
{
    const int n = 5;
    Start(n);
    // The shuffle is a permutation of the list's indices.
    std::vector<int> seen(n, 0);
    for (int i = 0; i < n; ++i)
        ++seen.at(saver_.order[i]);
    EXPECT_EQ(seen, std::vector<int>(n, 1));

    EXPECT_EQ(Step(1).size(), 3u) << "the first step loads all three";
    ExpectSlotsSettled();
    for (int step = 0; step < 6; ++step) {
        const std::vector<std::string> decodes = Step(1);
        ASSERT_EQ(decodes.size(), 1u);
        EXPECT_EQ(decodes[0], PathOf(saver_.next_index)) << "forward decodes the picture after the new one";
        ExpectSlotsSettled();
    }
    // Reversing: only the picture before the new current one is decoded.
    for (int step = 0; step < 7; ++step) {
        const std::vector<std::string> decodes = Step(-1);
        ASSERT_EQ(decodes.size(), 1u);
        EXPECT_EQ(decodes[0], PathOf(saver_.previous_index));
        ExpectSlotsSettled();
    }
    EXPECT_EQ(Step(1).size(), 1u);
    ExpectSlotsSettled();
}

// How many times the plug-in was asked for `path` at offset 0.
size_t CountOf(const std::vector<std::string>& decodes, const std::string& path)
{
    size_t count = 0;
    for (const std::string& decoded : decodes)
        count += decoded == path ? 1 : 0;
    return count;
}

// A picture that does not decode is passed over within the step, for the
// picture behind it: every step shows a picture that decoded, a round shows
// each good picture once before any comes again, and each broken file is
// asked once in the whole run.
TEST_F(SlideshowShow, AFailedDecodeIsPassedOverAtOnceAndNeverTriedAgain)
{
    const int n = 7;
    Start(n);
    const std::vector<int> broken = {1, 4, 5};
    for (const int i : broken)
        ASSERT_TRUE(WriteWholeFile(PicturePath(i), "not a picture\n"));
    const auto is_broken = [&broken](int picture) {
        return std::find(broken.begin(), broken.end(), picture) != broken.end();
    };
    std::vector<int> shown;
    for (int step = 0; step < 12; ++step) {
        Step(1);
        const int picture = PictureNumber(saver_.current_index);
        ASSERT_FALSE(is_broken(picture)) << "step " << step;
        EXPECT_EQ(saver_.current_picture->width, WidthOf(picture));
        EXPECT_EQ(saver_.current_cached_index, saver_.current_index);
        EXPECT_TRUE(CanvasHolds(0x1000u + picture));
        shown.push_back(picture);
    }
    EXPECT_EQ(saver_.order_count, n - static_cast<int>(broken.size()));
    for (int round = 0; round < 3; ++round) {
        const std::set<int> pictures(shown.begin() + 4 * round, shown.begin() + 4 * round + 4);
        EXPECT_EQ(pictures.size(), 4u) << "round " << round;
    }
    const std::vector<std::string> decodes = Decodes();
    for (const int i : broken)
        EXPECT_EQ(CountOf(decodes, PicturePath(i)), 1u) << "p" << i;
}

// A quit that comes while the decoding host works (a closing key) ends the
// step there: the picture whose decode was cut short is no broken file, and
// the show's loop still gets the quit.
TEST_F(SlideshowShow, AQuitDuringADecodeEndsTheStepAndPassesNothingOver)
{
    const int n = 5;
    Start(n);
    Step(1);
    ASSERT_EQ(saver_.order_count, n);
    PostQuitMessage(0);
    Step(1);
    EXPECT_EQ(saver_.plugins.Abandoned(), 1);
    EXPECT_EQ(saver_.order_count, n);
    for (int i = 0; i < n; ++i)
        EXPECT_NE(saver_.states[i], PictureFailed) << "p" << i;
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// With every file broken the show passes over them all in its first step,
// each once, and stays black with nothing left to wait for.
TEST_F(SlideshowShow, AShowWhoseEveryFileIsBrokenStaysBlackAndIdle)
{
    const int n = 4;
    Start(n);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(WriteWholeFile(PicturePath(i), i % 2 ? "" : "not a picture\n"));
    Step(1);
    EXPECT_EQ(saver_.PictureCount(), 0);
    HANDLE handles[ScreenSaver::kMaxIdleWakeHandles];
    DWORD count = 99;
    EXPECT_EQ(saver_.IdleWait(handles, &count), INFINITE);
    EXPECT_EQ(count, 0u);
    for (int step = 0; step < 3; ++step)
        Step(step == 1 ? -1 : 1);
    const std::vector<std::string> decodes = Decodes();
    EXPECT_EQ(decodes.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(CountOf(decodes, PicturePath(i)), 1u) << "p" << i;
    const Image32& canvas = *saver_.canvas;
    for (int i = 0; i < canvas.width * canvas.height; ++i)
        ASSERT_EQ(canvas.pixels[i], 0xFF000000u);
}

TEST_F(SlideshowShow, RefusedOrUndecodableBitmapLeavesTheSlotAsItWas)
{
    Start(1);
    TiledImage* const slot = saver_.current_picture.get();
    ASSERT_EQ(saver_.LoadPictureInto(PathOf(0).c_str(), slot), 1);
    ASSERT_EQ(slot->width, WidthOf(0));
    const int tile_count = slot->tile_count;

    // A pixel block shorter than its header promises, a header block too
    // short for a header, and a plug-in that cannot decode at all.
    for (const char* behaviour : {"bits_bytes=16\n", "info_bytes=12\n", "decode=fail\n"}) {
        SCOPED_TRACE(behaviour);
        Configure(behaviour);
        EXPECT_EQ(saver_.LoadPictureInto(PathOf(0).c_str(), slot), 0);
        EXPECT_EQ(slot->width, WidthOf(0));
        EXPECT_EQ(slot->height, 10);
        EXPECT_EQ(slot->tile_count, tile_count);
    }
}

TEST_F(SlideshowShow, FilterRejectsUnclaimedExtensionsBeforeTheKeywords)
{
    InstallPlugin();
    WriteSettings("cat", "private");
    saver_.instance = GetModuleHandleA(nullptr);
    saver_.Initialize();
    const std::string folder = pictures_;
    EXPECT_EQ(PictureFilter((folder + "\\cat.mft").c_str(), &saver_), 1);
    EXPECT_EQ(PictureFilter((folder + "\\cat.jpg").c_str(), &saver_), -1) << "no plug-in claims .jpg";
    EXPECT_EQ(PictureFilter((folder + "\\dog.mft").c_str(), &saver_), -1);
    EXPECT_EQ(PictureFilter((folder + "\\private\\cat.mft").c_str(), &saver_), -1);
}

// The parent of a preview: a plain window of the preview pane's size.
HWND MakePaneWindow(int width, int height)
{
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    window_class.lpszClassName = "MossfernTestPane";
    RegisterClassA(&window_class);
    return CreateWindowExA(0, "MossfernTestPane", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                           nullptr, nullptr, window_class.hInstance, nullptr);
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// The window's client area as 32-bit pixels, top row first (0x00RRGGBB).
std::vector<unsigned> ReadWindow(HWND window, int width, int height)
{
    PixelCapture capture(width, height);
    const std::uint32_t* const pixels = capture.CopyFrom(WindowDc(window).Get());
    return std::vector<unsigned>(pixels, pixels + capture.Count());
}

TEST_F(SlideshowShow, PreviewShowsTheWholeCanvasShrunkIntoTheParent)
{
    // A checkerboard of the screen's own size covers the canvas at (0, 0).
    // The plug-in's row 0 is the bottom line; pixel (x, row) has the second
    // colour when x / cell + row / cell is odd.
    const int screen_w = GetSystemMetrics(SM_CXSCREEN);
    const int screen_h = GetSystemMetrics(SM_CYSCREEN);
    const int cell = screen_h / 4;
    const unsigned first = 0xD02010;
    const unsigned second = 0x1040E0;
    char board[200];
    wsprintfA(board, "content=0\nwidth=%d\nheight=%d\ncolor=%06X\ncolor2=%06X\ncell=%d\n", screen_w, screen_h, first,
              second, cell);
    const int pane_w = 320;
    const int pane_h = 240;
    const HWND pane = MakePaneWindow(pane_w, pane_h);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(saver_.CreateSaverWindow(GetModuleHandleA(nullptr), pane, "WindowsScreenSaverClass"), 1);
    saver_.ShowSaverWindow();
    Start(1, board);
    ASSERT_EQ(saver_.window_width, pane_w);
    ASSERT_EQ(saver_.screen_width, screen_w);
    ASSERT_EQ(Step(1).size(), 3u);
    PumpMessages();

    const std::vector<unsigned> shown = ReadWindow(saver_.window, pane_w, pane_h);
    const int columns = (screen_w + cell - 1) / cell;
    for (int row_from_top = 0; row_from_top < screen_h / cell; ++row_from_top) {
        for (int column = 0; column < columns; ++column) {
            // The middle of each cell, in canvas and in pane pixels.
            const int right = (column + 1) * cell < screen_w ? (column + 1) * cell : screen_w;
            const int x = (column * cell + right) / 2;
            const int y = row_from_top * cell + cell / 2;
            const int row = (screen_h - 1 - y) / cell;
            const unsigned expected = (column + row) % 2 ? second : first;
            EXPECT_EQ(shown[(y * pane_h / screen_h) * pane_w + x * pane_w / screen_w] & 0xFFFFFF, expected)
                << "cell " << column << ", " << row_from_top;
        }
    }
    saver_.Terminate();
    DestroyWindow(saver_.window);
    saver_.window = nullptr;
    DestroyWindow(pane);
}

// What a watcher thread saw of one pixel of a window: when it first took a
// colour (0x00BBGGRR, as GetPixel gives it).
struct PixelWatch {
    HWND window;
    COLORREF wanted;
    DWORD seen_at;
    int seen;
};

DWORD WINAPI WatchPixel(void* argument)
{
    PixelWatch* const watch = static_cast<PixelWatch*>(argument);
    const WindowDc dc(watch->window);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 10000) {
        if (GetPixel(dc.Get(), 10, 10) == watch->wanted) {
            watch->seen_at = GetTickCount();
            watch->seen = 1;
            return 0;
        }
        Sleep(1);
    }
    return 0;
}

COLORREF AsColorref(unsigned rrggbb)
{
    return RGB((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF);
}

// A slow decode (400 ms) shows where the step puts it: the new current
// picture, already in its slot, is in the window before the decode of the
// one after it begins, and the step still decodes once.
TEST_F(SlideshowShow, AStepShowsItsPictureBeforeItDecodesTheNextOne)
{
    const int screen_w = GetSystemMetrics(SM_CXSCREEN);
    const int screen_h = GetSystemMetrics(SM_CYSCREEN);
    const HWND window = MakePaneWindow(screen_w, screen_h);
    ASSERT_NE(window, nullptr);
    saver_.window = window;
    screen_covering_ = 1;
    Start(5);
    ASSERT_EQ(saver_.window_width, screen_w);
    ASSERT_EQ(Step(1).size(), 3u);
    for (int round = 0; round < 2; ++round) {
        Configure("decode_delay_ms=400");
        const int coming = round == 0 ? saver_.next_index : saver_.previous_index;
        PixelWatch watch = {window, AsColorref(CoveringColour(PictureNumber(coming))), 0, 0};
        const KernelHandle watcher(CreateThread(nullptr, 0, WatchPixel, &watch, 0, nullptr));
        ASSERT_TRUE(watcher);
        const std::vector<std::string> decodes = Step(round == 0 ? 1 : -1);
        const DWORD step_end = GetTickCount();
        ASSERT_EQ(WaitForSingleObject(watcher.Get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));
        EXPECT_EQ(decodes.size(), 1u);
        ASSERT_TRUE(watch.seen) << "the new picture never came up";
        EXPECT_GE(step_end - watch.seen_at, 300u) << "the picture came up only after the decode";
        Configure();
        Step(round == 0 ? -1 : 1);  // back, so the next round starts settled
    }
    saver_.Terminate();
    saver_.window = nullptr;
    DestroyWindow(window);
}

// The corner where a picture of colour `colour` lies on the canvas: its
// lowest column and row (rows from the bottom), or -1, -1.
std::pair<int, int> CornerOf(const Image32& canvas, unsigned colour)
{
    std::pair<int, int> corner(-1, -1);
    for (int row = 0; row < canvas.height && corner.first < 0; ++row) {
        for (int x = 0; x < canvas.width; ++x) {
            if (canvas.pixels[row * canvas.width + x] == (0xFF000000u | colour)) {
                corner = std::make_pair(x, row);
                break;
            }
        }
    }
    return corner;
}

// The places come from the standard generator exactly as before: per step
// x from the first number, y from the second, each scaled as
// low + (high - low + 1) * r / 32767.1, and nothing else draws a number.
TEST_F(SlideshowShow, TheSameSeedGivesTheSamePlacesOneDecodePerStep)
{
    Start(6);
    ASSERT_EQ(Step(1).size(), 3u);
    const unsigned seed = 4242;
    std::srand(seed);
    std::vector<int> numbers;
    for (int i = 0; i < 8; ++i)
        numbers.push_back(std::rand());
    std::srand(seed);
    for (int step = 0; step < 4; ++step) {
        EXPECT_EQ(Step(1).size(), 1u);
        const int picture = PictureNumber(saver_.current_index);
        const int free_x = saver_.screen_width - WidthOf(picture);
        const int free_y = saver_.screen_height - 10;
        const int x = static_cast<int>((free_x + 1) * (numbers[2 * step] / 32767.1));
        const int y = static_cast<int>((free_y + 1) * (numbers[2 * step + 1] / 32767.1));
        EXPECT_EQ(CornerOf(*saver_.canvas, 0x1000u + picture), std::make_pair(x, y)) << "step " << step;
    }
}

// The loop is told to sleep until the next step is due, 201 ticks of 10 ms
// after the tick that stepped; ticks slept through count by the clock; an
// arrow key makes the step due at once; an empty show, once drawn, has
// nothing due at all.
TEST_F(SlideshowShow, TheNextStepIsDueByTheClock)
{
    Start(5);
    Step(1);
    HANDLE handles[ScreenSaver::kMaxIdleWakeHandles];
    DWORD count = 99;
    const DWORD wait = saver_.IdleWait(handles, &count);
    EXPECT_EQ(count, 0u) << "the scan has ended: no handle to wait on";
    EXPECT_GT(wait, 1500u);
    EXPECT_LE(wait, 2010u);

    // As after a sleep of 2010 ms: the one call steps.
    saver_.tick_time -= 2010;
    const size_t before = Decodes().size();
    const int position = saver_.order_position;
    saver_.Idle();
    EXPECT_EQ(saver_.order_position, position + 1);
    EXPECT_EQ(Decodes().size(), before + 1);

    saver_.WindowProc(nullptr, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_LE(saver_.IdleWait(handles, &count), 20u);
    saver_.tick_time -= 20;
    saver_.Idle();
    EXPECT_EQ(saver_.order_position, position + 2);
}

TEST_F(SlideshowShow, AnEmptyShowDrawsOnceAndThenSleeps)
{
    Start(0);
    HANDLE handles[ScreenSaver::kMaxIdleWakeHandles];
    DWORD count = 99;
    EXPECT_EQ(saver_.IdleWait(handles, &count), 0u) << "the first step is due";
    saver_.Idle();
    EXPECT_EQ(saver_.IdleWait(handles, &count), INFINITE);
    EXPECT_EQ(count, 0u);
}

// Every folder listing takes 50 ms, as on a distant share: the whole scan of
// this tree (94 folders) takes nearly 5 s, but the sample starts the show
// while it runs.
void SlowListing()
{
    Sleep(50);
}

TEST_F(SlideshowShow, ASlowTreeShowsNewPicturesWhileTheScanRuns)
{
    InstallPlugin();
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 5; ++b) {
            for (int c = 0; c < 5; ++c) {
                const std::string folder =
                    "pictures\\a" + std::to_string(a) + "\\b" + std::to_string(b) + "\\c" + std::to_string(c) + "\\";
                char text[64];
                wsprintfA(text, "%d 10 %06X\n", WidthOf(a), 0x1000 + a);
                ASSERT_TRUE(WriteWholeFile(scratch_.Make(folder + "p.mft"), text));
            }
        }
    }
    WriteSettings();
    saver_.instance = GetModuleHandleA(nullptr);
    folder_listing_hook = SlowListing;
    const DWORD start = GetTickCount();
    ASSERT_EQ(saver_.Initialize(), 1);
    ASSERT_TRUE(saver_.sample_thread);
    // The loop's own wait: the scan's end and the sampler's pictures.
    HANDLE handles[ScreenSaver::kMaxIdleWakeHandles];
    DWORD count = 0;
    EXPECT_EQ(saver_.IdleWait(handles, &count), INFINITE);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(WaitForMultipleObjects(count, handles, FALSE, 10000), static_cast<DWORD>(WAIT_OBJECT_0 + 1))
        << "a sampled picture comes first";
    saver_.Idle();
    ASSERT_EQ(saver_.phase, 1);
    saver_.Idle();
    const DWORD shown = GetTickCount() - start;
    const int scan_running = WaitForSingleObject(saver_.scan_thread.Get(), 0) == WAIT_TIMEOUT;
    std::printf("first picture after %lu ms, the scan still running: %d\n", static_cast<unsigned long>(shown),
                scan_running);
    EXPECT_EQ(saver_.showing_sample, 1);
    EXPECT_TRUE(scan_running);
    EXPECT_LT(shown, 1500u) << "a bound well below the scan's 5 s";
    EXPECT_TRUE(CanvasHolds(0x1000) || CanvasHolds(0x1001) || CanvasHolds(0x1002));

    // The sampler goes on while the scan runs, and each step shows a picture
    // not shown before, as the loop's waits bring them in.
    std::set<std::string> seen = {saver_.current_path};
    for (int step = 0; step < 6 && WaitForSingleObject(saver_.scan_thread.Get(), 0) == WAIT_TIMEOUT; ++step) {
        while (saver_.order_count <= static_cast<int>(seen.size()) && saver_.showing_sample) {
            saver_.IdleWait(handles, &count);
            ASSERT_NE(WaitForMultipleObjects(count, handles, FALSE, 10000), static_cast<DWORD>(WAIT_TIMEOUT));
            saver_.Idle();
        }
        if (!saver_.showing_sample)
            break;
        Step(1);
        EXPECT_TRUE(seen.insert(saver_.current_path).second) << "step " << step << ": " << saver_.current_path;
    }
    EXPECT_GE(seen.size(), 4u) << "the scan of 5 s ended first";
    folder_listing_hook = nullptr;

    // When the scan ends, the whole library takes over, from the picture on
    // screen and with the slots as they are: one decode per step once the
    // sample held the next picture too; the pictures shown come last.
    ASSERT_EQ(WaitForSingleObject(saver_.scan_thread.Get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    const std::string on_screen = saver_.current_path;
    saver_.Idle();
    EXPECT_EQ(saver_.showing_sample, 0);
    EXPECT_EQ(saver_.order_count, 75);
    EXPECT_EQ(PathOf(saver_.current_index), on_screen);
    EXPECT_EQ(Step(1).size(), saver_.sample.Count() >= 2 ? 1u : 3u);
    EXPECT_EQ(Step(-1).size(), 1u);
    EXPECT_EQ(Step(-1).size(), 1u);
    std::vector<int> times(75, 0);
    for (int i = 0; i < 75; ++i)
        ++times.at(saver_.order[i]);
    EXPECT_EQ(times, std::vector<int>(75, 1)) << "still a permutation";
    for (int i = 3; i < 75 - static_cast<int>(seen.size()); ++i)
        EXPECT_EQ(seen.count(PathOf(saver_.order[i])), 0u) << "place " << i;
}

// Listings after the first (the plug-in folder's, which the start waits for)
// wait while the gate is shut: the picture workers stay at their first
// folder and the test brings the sample's pictures itself.
HANDLE listing_gate = nullptr;
LONG listings = 0;

void GatedListing()
{
    if (InterlockedIncrement(&listings) > 1)
        WaitForSingleObject(listing_gate, 30000);
}

// With one picture known and shown the show waits for the next one, for the
// clock and for Right alike, and stamps no copy; the next picture comes at
// once, and Right then moves to a picture not yet on screen.
TEST_F(SlideshowShow, WithOnePictureShownTheShowWaitsForTheNext)
{
    const KernelHandle gate(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    listing_gate = gate.Get();
    listings = 0;
    folder_listing_hook = GatedListing;
    InstallPlugin();
    AddPictures(3);
    WriteSettings();
    saver_.instance = GetModuleHandleA(nullptr);
    ASSERT_EQ(saver_.Initialize(), 1);
    HANDLE handles[ScreenSaver::kMaxIdleWakeHandles];
    DWORD count = 0;
    const auto arrive = [&](int picture) {
        ASSERT_EQ(saver_.sample.Add(PicturePath(picture).c_str()), 1);
        saver_.IdleWait(handles, &count);
        ASSERT_EQ(WaitForMultipleObjects(count, handles, FALSE, 10000), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
        saver_.Idle();
    };
    arrive(0);
    ASSERT_EQ(saver_.phase, 1);
    ASSERT_EQ(saver_.showing_sample, 1);
    EXPECT_EQ(Step(1).size(), 3u) << "one picture fills all three slots";
    ASSERT_STREQ(saver_.current_path, PicturePath(0).c_str());
    const auto pixels_of = [this](unsigned colour) {
        int pixels = 0;
        for (int i = 0; i < saver_.canvas->width * saver_.canvas->height; ++i)
            pixels += saver_.canvas->pixels[i] == (0xFF000000u | colour) ? 1 : 0;
        return pixels;
    };
    EXPECT_EQ(pixels_of(0x1000), WidthOf(0) * 10);

    EXPECT_TRUE(Step(1).empty());
    saver_.WindowProc(nullptr, WM_KEYDOWN, VK_RIGHT, 0);
    saver_.Idle();
    EXPECT_TRUE(Step(1).empty());
    EXPECT_EQ(pixels_of(0x1000), WidthOf(0) * 10) << "no copy stamped";
    EXPECT_EQ(saver_.waiting_for_pictures, 1);
    EXPECT_EQ(saver_.IdleWait(handles, &count), INFINITE);
    EXPECT_EQ(count, 2u);

    arrive(1);
    EXPECT_STREQ(saver_.current_path, PicturePath(1).c_str()) << "the next picture comes at once";
    EXPECT_TRUE(CanvasHolds(0x1001));
    arrive(2);
    saver_.WindowProc(nullptr, WM_KEYDOWN, VK_RIGHT, 0);
    saver_.tick_time -= 20;
    saver_.Idle();
    saver_.Idle();
    EXPECT_STREQ(saver_.current_path, PicturePath(2).c_str()) << "Right to the picture not yet shown";
    EXPECT_TRUE(CanvasHolds(0x1002));

    SetEvent(gate.Get());
    saver_.Terminate();
    folder_listing_hook = nullptr;
}

TEST(SlideshowWithoutDisplay, StepsPaintsAndEndsWithNothingAllocated)
{
    // What a saver whose start-up could not get its buffers is left with:
    // no surface, canvas, pool or slots. It must idle, paint and end quietly.
    ScratchFolder scratch;
    char old_directory[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, old_directory);
    SetCurrentDirectoryA(scratch.path().c_str());
    {
        SlideshowSaver saver;
        saver.ticks_per_picture = 200;
        for (int i = 0; i < 5; ++i)
            saver.Idle();
        EXPECT_EQ(saver.phase, 1);
        saver.Paint(WindowDc(nullptr).Get(), nullptr);
        saver.Terminate();
    }
    EXPECT_EQ(ReadLines(scratch.path() + "\\Mossferncfg.txt").size(), 4u) << "the settings are still written";
    SetCurrentDirectoryA(old_directory);
}

}  // namespace
