// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>

#include "platform/Tick.h"
#include "platform/WorkerThread.h"

namespace {

TEST(WorkerThread, RunsOnlyAfterResumeAndReportsItsEnd)
{
    std::atomic<int> nRuns{0};
    // The thread does not run its function until Resume; the second Resume must not start another
    // run, since nRuns stays at one.
    auto pThread = CWorkerThread::CreateSuspended([&] { ++nRuns; });
    SleepMs(20);
    EXPECT_EQ(nRuns.load(), 0);
    pThread->Resume();
    pThread->Resume();
    // Wait takes a timeout in milliseconds and returns true once the function has finished.
    EXPECT_TRUE(pThread->Wait(5000));
    EXPECT_TRUE(pThread->HasEnded());
    EXPECT_EQ(nRuns.load(), 1);
}

TEST(WorkerThread, BoundedWaitReportsARunningThreadThatKeepsItsObject)
{
    auto pbStop = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<CWorkerThread> pWeak;
    {
        // The flag is captured by shared pointer so it outlives this scope while the thread still
        // loops on it.
        auto pThread = CWorkerThread::CreateSuspended([pbStop] {
            while (!pbStop->load())
                SleepMs(1);
        });
        pWeak = pThread;
        pThread->Resume();
        // A 20 ms wait on a thread that is still looping returns false.
        EXPECT_FALSE(pThread->Wait(20));
    }
    // The caller let go; the running thread still holds its object.
    EXPECT_FALSE(pWeak.expired());
    *pbStop = true;
    // Polls for up to about five seconds for the ended thread to release its own reference to the
    // object.
    for (int i = 0; i < 5000 && !pWeak.expired(); ++i)
        SleepMs(1);
    EXPECT_TRUE(pWeak.expired());
}

TEST(Tick, CountsMilliseconds)
{
    const uint32_t dwStart = GetTickCount();
    SleepMs(50);
    // Unsigned subtraction gives the right elapsed count even if the tick counter wrapped between
    // the two reads.
    const uint32_t dwElapsed = GetTickCount() - dwStart;
    EXPECT_GE(dwElapsed, 50u);
}

}  // namespace
