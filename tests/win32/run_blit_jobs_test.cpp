#include "imaging/run_blit_jobs.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <process.h>

#include <cstdint>
#include <vector>

#include "common/win32_handles.h"
#include "imaging/blit_batch.h"

namespace {

// count jobs, each copying its own 64 x 64 source block into its own
// destination block, so every job's work can be seen afterwards.
struct JobSet {
    static constexpr int kSide = 64;
    std::vector<std::uint32_t> sources;
    std::vector<std::uint32_t> destinations;
    std::vector<BlitJob> jobs;

    explicit JobSet(int count) : sources(count * kSide * kSide), destinations(count * kSide * kSide, 0u), jobs(count)
    {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            sources[i] = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
        }
        for (int i = 0; i < count; ++i) {
            // clang-format off
            jobs[i] = BlitJob{&destinations[i * kSide * kSide], &sources[i * kSide * kSide], kSide, kSide,
                              kSide, kSide, kSide, kSide, 0, 0, 0, 0, BlitOp::Copy, 128};
            // clang-format on
        }
    }
    bool AllRan() const { return sources == destinations; }
};

TEST(RunBlitJobs, SplitsTheListHalfAndTheLargerHalf)
{
    struct Case {
        int count, first, second;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 1}, {3, 1, 2}, {5, 2, 3}, {135, 67, 68}};
    BlitJob jobs[135];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        BlitBatch batches[2];
        SplitBlitJobs(jobs, c.count, batches);
        EXPECT_EQ(batches[0].jobs, jobs);
        EXPECT_EQ(batches[0].job_count, c.first);
        EXPECT_EQ(batches[1].jobs, jobs + c.first);
        EXPECT_EQ(batches[1].job_count, c.second);
        EXPECT_EQ(batches[0].thread.Get(), nullptr);
        EXPECT_EQ(batches[1].thread.Get(), nullptr);
    }
}

TEST(RunBlitJobs, RunsEveryJobOfTheList)
{
    const int counts[] = {0, 1, 2, 3, 5, 135};
    for (int count : counts) {
        SCOPED_TRACE(count);
        JobSet set(count);
        RunBlitJobs(set.jobs.data(), count);
        EXPECT_TRUE(set.AllRan());
    }
}

TEST(RunBlitJobs, BlitWorkerRunsItsBatchInOrderAndEndsWithZero)
{
    // Two jobs onto the same pixels: the later one must win.
    const std::uint32_t first = 0xFF000001u;
    const std::uint32_t second = 0xFF000002u;
    std::uint32_t target = 0;
    BlitJob jobs[2] = {
        {&target, &first, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, BlitOp::Copy, 128},
        {&target, &second, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, BlitOp::Copy, 128},
    };
    BlitBatch batch = {KernelHandle(), jobs, 2};
    const KernelHandle thread(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, BlitWorker, &batch, 0, nullptr)));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(thread.Get(), 10000), WAIT_OBJECT_0);
    DWORD exit_code = 1;
    GetExitCodeThread(thread.Get(), &exit_code);
    EXPECT_EQ(exit_code, 0u);
    EXPECT_EQ(target, second);
}

// Restricts the process to the given processors while it lives.
class ProcessAffinity {
public:
    explicit ProcessAffinity(DWORD_PTR mask)
    {
        DWORD_PTR system_mask = 0;
        GetProcessAffinityMask(GetCurrentProcess(), &saved_, &system_mask);
        set_ = SetProcessAffinityMask(GetCurrentProcess(), mask) != 0;
    }
    ~ProcessAffinity() { SetProcessAffinityMask(GetCurrentProcess(), saved_); }
    bool set() const { return set_; }

private:
    DWORD_PTR saved_ = 0;
    bool set_ = false;
};

TEST(RunBlitJobs, AProcessThatMayUseOneProcessorStillRunsBothShares)
{
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    ASSERT_NE(GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask), 0);
    // Processor 0 only: the second worker cannot be pinned to processor 1.
    // Processor 1 only, where the machine has one: the first cannot be
    // pinned to processor 0.
    std::vector<DWORD_PTR> masks = {1};
    if (system_mask & 2) {
        masks.push_back(2);
    }
    for (DWORD_PTR mask : masks) {
        SCOPED_TRACE(testing::Message() << "affinity mask " << mask);
        ProcessAffinity affinity(mask);
        ASSERT_TRUE(affinity.set());
        DWORD_PTR now = 0;
        GetProcessAffinityMask(GetCurrentProcess(), &now, &system_mask);
        ASSERT_EQ(now, mask);
        for (int count : {1, 2, 5}) {
            JobSet set(count);
            RunBlitJobs(set.jobs.data(), count);
            EXPECT_TRUE(set.AllRan()) << count << " jobs";
        }
    }
}

unsigned __stdcall DoNothing(void*)
{
    return 0;
}

// Reserves all the address space the process can still get while it lives,
// in ever smaller blocks down to the allocation granularity, so that no new
// thread can get a stack.
class AddressSpaceReservation {
public:
    AddressSpaceReservation()
    {
        blocks_.reserve(1 << 16);  // no allocation once the space is gone
        for (SIZE_T size = SIZE_T{1} << 28; size >= 0x10000; size /= 2) {
            while (blocks_.size() < blocks_.capacity()) {
                void* const block = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
                if (!block) {
                    break;
                }
                blocks_.push_back(block);
            }
        }
    }
    ~AddressSpaceReservation()
    {
        for (void* block : blocks_) {
            VirtualFree(block, 0, MEM_RELEASE);
        }
    }

private:
    std::vector<void*> blocks_;
};

TEST(RunBlitJobs, JobsOfWorkersThatCannotBeCreatedRunOnTheCallingThread)
{
    const int counts[] = {1, 2, 5};
    for (int count : counts) {
        SCOPED_TRACE(count);
        JobSet set(count);
        KernelHandle probe;
        {
            AddressSpaceReservation reservation;
            probe.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, DoNothing, nullptr, 0, nullptr)));
            if (!probe) {
                RunBlitJobs(set.jobs.data(), count);
            }
        }
        if (probe) {
            WaitForSingleObject(probe.Get(), 10000);
        }
        ASSERT_FALSE(probe) << "a thread could still be created";
        EXPECT_TRUE(set.AllRan());
    }
}

}  // namespace
