// The pool libjxl's parallel stages run on: each index of a stage runs
// exactly once, on a thread id below the count init was told, stages follow
// one another without a lost wake-up, init's refusal is passed on, and a
// stage's indices really are shared between threads.

#include "spi/image/jxl_thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// What one stage saw: the thread count init was told, and for each index
// how often it ran and the highest thread id it ran on.
struct Stage {
    std::size_t threads = 0;
    std::vector<std::atomic<int>> runs;
    std::atomic<std::size_t> highest_thread{0};

    explicit Stage(std::uint32_t end) : runs(end) {}

    static JxlParallelRetCode Init(void* opaque, std::size_t threads)
    {
        static_cast<Stage*>(opaque)->threads = threads;
        return 0;
    }

    static void Func(void* opaque, std::uint32_t value, std::size_t thread)
    {
        Stage* const stage = static_cast<Stage*>(opaque);
        stage->runs[value].fetch_add(1);
        std::size_t highest = stage->highest_thread.load();
        while (thread > highest && !stage->highest_thread.compare_exchange_weak(highest, thread)) {
        }
    }
};

struct RangeCase {
    int workers;
    std::uint32_t start;
    std::uint32_t end;
};

TEST(JxlThreadPool, RunsEachIndexOnceOnAThreadInitWasToldOf)
{
    const RangeCase cases[] = {{0, 0, 0}, {0, 3, 50}, {4, 0, 0}, {4, 7, 8}, {4, 0, 2}, {4, 10, 1000}, {1, 0, 333}};
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.workers << " workers, " << c.start << " to " << c.end);
        JxlThreadPool pool(c.workers);
        Stage stage(c.end);
        ASSERT_EQ(JxlThreadPool::Run(&pool, &stage, Stage::Init, Stage::Func, c.start, c.end), 0);
        EXPECT_GE(stage.threads, 1u);
        EXPECT_LE(stage.threads, static_cast<std::size_t>(c.workers) + 1);
        EXPECT_LT(stage.highest_thread.load(), stage.threads);
        for (std::uint32_t i = 0; i < c.end; ++i)
            EXPECT_EQ(stage.runs[i].load(), i >= c.start ? 1 : 0) << "index " << i;
    }
}

// Thousands of stages of every small size in a row, as a decode has them
// between its passes: a wake-up lost between two stages hangs here.
TEST(JxlThreadPool, StagesInARowAllFinish)
{
    JxlThreadPool pool(3);
    long runs = 0;
    long indices = 0;
    for (std::uint32_t round = 0; round < 3000; ++round) {
        const std::uint32_t end = round % 7;
        Stage stage(end);
        ASSERT_EQ(JxlThreadPool::Run(&pool, &stage, Stage::Init, Stage::Func, 0, end), 0);
        for (std::uint32_t i = 0; i < end; ++i)
            runs += stage.runs[i].load();
        indices += end;
    }
    EXPECT_EQ(runs, indices);
}

TEST(JxlThreadPool, RefusalByInitIsPassedOnAndNothingRuns)
{
    JxlThreadPool pool(2);
    std::atomic<int> calls{0};
    const auto refuse = [](void*, std::size_t) -> JxlParallelRetCode { return -7; };
    const auto count = [](void* opaque, std::uint32_t, std::size_t) {
        static_cast<std::atomic<int>*>(opaque)->fetch_add(1);
    };
    EXPECT_EQ(JxlThreadPool::Run(&pool, &calls, refuse, count, 0, 100), -7);
    EXPECT_EQ(calls.load(), 0);
}

// Each index waits until a second thread has joined the stage (or until 20 s
// after the start): on one thread alone the stage takes those 20 s and sees
// one thread id.
TEST(JxlThreadPool, ShareAStageBetweenThreads)
{
    struct Meeting {
        std::mutex lock;
        std::set<std::size_t> threads;
        std::chrono::steady_clock::time_point give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    } meeting;
    const auto init = [](void*, std::size_t) -> JxlParallelRetCode { return 0; };
    const auto meet = [](void* opaque, std::uint32_t, std::size_t thread) {
        Meeting* const m = static_cast<Meeting*>(opaque);
        {
            const std::lock_guard<std::mutex> hold(m->lock);
            m->threads.insert(thread);
        }
        for (;;) {
            {
                const std::lock_guard<std::mutex> hold(m->lock);
                if (m->threads.size() >= 2)
                    return;
            }
            if (std::chrono::steady_clock::now() > m->give_up)
                return;
            std::this_thread::yield();
        }
    };
    JxlThreadPool pool(3);
    ASSERT_EQ(JxlThreadPool::Run(&pool, &meeting, init, meet, 0, 8), 0);
    EXPECT_GE(meeting.threads.size(), 2u);
}

}  // namespace
