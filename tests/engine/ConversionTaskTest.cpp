// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ConversionTask.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

#include "engine/ConvRunState.h"
#include "engine/SampleRingScope.h"

namespace {

// A batch copies its tasks before converting; the copy must not follow the
// original's flags afterwards.
TEST(ConversionTask, CopyTakesTheStageFlagsAsTheyAreThen)
{
    // The stage flags are atomics, which cannot be copied themselves. The class's copy constructor
    // and assignment take each value as it stands at that moment.
    CConversionTask task;
    task.m_strSource = "/music/a.flac";
    task.m_bDecoding = 1;
    task.m_bEffecting = 1;

    CConversionTask copy(task);
    CConversionTask assigned;
    assigned = task;
    // Changed after both copies are made, so neither copy may see it.
    task.m_bDecoding = 0;

    for (const CConversionTask* pCopy : {&copy, &assigned}) {
        EXPECT_EQ(pCopy->m_strSource, "/music/a.flac");
        EXPECT_EQ(pCopy->m_bDecoding.load(), 1);
        EXPECT_EQ(pCopy->m_bEffecting.load(), 1);
        // m_bEncoding was never set and stays 0 in both copies.
        EXPECT_EQ(pCopy->m_bEncoding.load(), 0);
    }
}

// The scope points both global ring pointers at its own two rings of the given capacity, and sets
// both back to null when it ends.
TEST(SampleRingScope, SetsTheEngineRingsForItsLifeOnly)
{
    {
        CSampleRingScope rings(64);
        EXPECT_EQ(g_pDecodedRing, &rings.Decoded());
        EXPECT_EQ(g_pProcessedRing, &rings.Processed());
        EXPECT_NE(&rings.Decoded(), &rings.Processed());
        EXPECT_EQ(g_pDecodedRing->Capacity(), 64u);
    }
    EXPECT_EQ(g_pDecodedRing, nullptr);
    EXPECT_EQ(g_pProcessedRing, nullptr);
}

class RunStateTest : public testing::Test
{
protected:
    // m_pQueue is declared after m_state, but both are initialized before the constructor body
    // runs, so the target exists when it is set.
    RunStateTest() { m_state.SetMessageTarget(m_pQueue); }

    CConvRunState m_state;
    std::shared_ptr<CMessageQueue> m_pQueue = std::make_shared<CMessageQueue>();
};

// Messages reach the queue in posting order. Log lines carry id 1125 and their kind (LOG_INFO 0,
// LOG_ERROR 2), progress carries 1124 and both figures, and WM_CONV_FINISHED is 1129 with no
// payload.
TEST_F(RunStateTest, PostsLogLinesAndProgressInOrder)
{
    // printf formatting: %5.2lf pads 7.0 to ' 7.00', hence the two spaces after the colon, and %%
    // gives one percent sign.
    m_state.PostLog(LOG_INFO, "Converting speed: %5.2lf%%", 7.0);
    // With false, the call posts and returns without waiting for the display.
    m_state.PostProgress(12.5f, 3.25f, false);
    m_state.PostLog(LOG_ERROR, "state: %s", "ABORTED");
    m_state.PostPlain(WM_CONV_FINISHED);

    std::vector<std::string> seen;
    m_pQueue->DispatchPending([&](CMessage& msg) {
        if (const auto* pLog = msg.Payload<CLogPayload>())
            seen.push_back(std::to_string(msg.Id()) + " " + std::to_string(pLog->nKind) + " " + pLog->strText);
        else if (const auto* pProgress = msg.Payload<CProgressPayload>())
            seen.push_back(std::to_string(msg.Id()) + " " + std::to_string(pProgress->fCurrent) + " " +
                           std::to_string(pProgress->fOverall));
        else
            seen.push_back(std::to_string(msg.Id()));
    });
    EXPECT_THAT(seen, testing::ElementsAre("1125 0 Converting speed:  7.00%", "1124 12.500000 3.250000",
                                           "1125 2 state: ABORTED", "1129"));
}

TEST_F(RunStateTest, StopWithErrorPostsOneErrorLineAndStops)
{
    m_state.m_bRunning = 1;
    // StopWithError clears the running flag and posts exactly one LOG_ERROR line with the
    // formatted text.
    m_state.StopWithError("Error creating file %s", "/out/a.mp3");
    EXPECT_FALSE(m_state.IsRunning());
    std::vector<std::string> lines;
    m_pQueue->DispatchPending([&](CMessage& msg) {
        if (const auto* pLog = msg.Payload<CLogPayload>())
            lines.push_back(std::to_string(pLog->nKind) + " " + pLog->strText);
    });
    EXPECT_THAT(lines, testing::ElementsAre("2 Error creating file /out/a.mp3"));
}

TEST_F(RunStateTest, SentProgressWaitsForTheDisplayUnlessTheBatchStops)
{
    m_state.m_bRunning = 1;
    // With true, PostProgress blocks until its message is dispatched, so it has to run on its own
    // thread.
    std::thread sender([&] { m_state.PostProgress(100.0f, 50.0f, true); });
    float fShown = -1.0f;
    // Each call waits up to 1000 ms, and the loop repeats while it returns 0, until the progress
    // message has been handled.
    while (m_pQueue->WaitAndDispatch(
               [&](CMessage& msg) {
                   if (const auto* p = msg.Payload<CProgressPayload>())
                       fShown = p->fCurrent;
               },
               1000) == 0) {
    }
    sender.join();
    EXPECT_EQ(fShown, 100.0f);

    // Nobody handles this one: clearing the stop flag releases the sender.
    std::thread stranded([&] { m_state.PostProgress(1.0f, 1.0f, true); });
    m_state.m_bRunning = 0;
    // join returns only if clearing m_bRunning ended the sender's wait; otherwise the test hangs
    // here.
    stranded.join();
}

}  // namespace
