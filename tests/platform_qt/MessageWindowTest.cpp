// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QThread>
#include <QWidget>
#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Tick.h"
#include "platform/qt/MessageWindow.h"
#include "tests/support_qt/QtTestApp.h"

namespace {

constexpr uint32_t WM_TEST = WM_USER_BASE + 1;

// Counts live instances like the queue test's payload; the fixture zeroes the count before each
// test and requires zero after it.
struct CountedPayload : CMessagePayload
{
    static inline std::atomic<int> s_nLive{0};
    CountedPayload(int nSenderValue, int nValue) : nSender(nSenderValue), nSeq(nValue) { ++s_nLive; }
    ~CountedPayload() override { --s_nLive; }
    int nSender;
    int nSeq;
};

// Wraps a counted payload recording which sender posted it and its sequence number within that
// sender's stream.
CMessage Counted(int nSender, int nSeq)
{
    return CMessage(WM_TEST, std::make_unique<CountedPayload>(nSender, nSeq));
}

// OnMessage and OnTimer are the window's callbacks; here they only record what arrived, so tests
// can check order, thread and counts.
class CTestWindow : public QWidget, public CMessageWindow
{
public:
    struct Received
    {
        uint32_t nId;
        int nSender;
        int nSeq;
        // True when the handler ran on the application's thread, compared by QThread identity.
        bool bOnUiThread;
    };

    std::vector<Received> received;
    // How often each timer id has fired.
    std::map<int, int> timerCounts;
    // Every timer firing in the order it happened, across all ids.
    std::vector<int> timerOrder;

protected:
    void OnMessage(CMessage& msg) override
    {
        // When Payload finds no CountedPayload it gives null, and -1 is then recorded for sender
        // and sequence.
        const auto* pPayload = msg.Payload<CountedPayload>();
        received.push_back({msg.Id(), pPayload ? pPayload->nSender : -1, pPayload ? pPayload->nSeq : -1,
                            QThread::currentThread() == TestApplication().thread()});
    }
    void OnTimer(int nId) override
    {
        ++timerCounts[nId];
        timerOrder.push_back(nId);
    }
};

class MessageWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApplication();
        // Resetting the shared count keeps a leak in one test from failing every test after it.
        CountedPayload::s_nLive = 0;
    }
    // Every payload created during a test must be destroyed by its end, whether it was handled or
    // dropped.
    void TearDown() override { EXPECT_EQ(CountedPayload::s_nLive.load(), 0); }
};

TEST_F(MessageWindowTest, PostsFromWorkersArriveInOrderOnTheWindowsThread)
{
    CTestWindow window;
    constexpr int kSenders = 3;
    constexpr int kPerSender = 200;
    std::vector<std::thread> workers;
    // Workers post through the shared target and never touch the widget itself.
    const std::shared_ptr<CMessageTarget> pTarget = window.MessageTarget();
    for (int s = 0; s < kSenders; ++s)
        workers.emplace_back([pTarget, s] {
            for (int i = 0; i < kPerSender; ++i)
                pTarget->Post(Counted(s, i));
        });
    for (std::thread& worker : workers)
        worker.join();
    // 3 senders times 200 posts each means 600 messages must arrive before the checks run.
    ASSERT_TRUE(PumpEventsUntil([&] { return window.received.size() == kSenders * kPerSender; }));

    // Senders may interleave, but each sender's messages must arrive as 0, 1, 2 and so on; nextSeq
    // holds the next expected number per sender.
    std::vector<int> nextSeq(kSenders, 0);
    for (const CTestWindow::Received& msg : window.received) {
        EXPECT_EQ(msg.nId, WM_TEST);
        EXPECT_TRUE(msg.bOnUiThread);
        ASSERT_GE(msg.nSender, 0);
        EXPECT_EQ(msg.nSeq, nextSeq[msg.nSender]++);
    }
    EXPECT_EQ(CountedPayload::s_nLive.load(), 0);
}

TEST_F(MessageWindowTest, SendWaitsUntilTheWindowHandledIt)
{
    CTestWindow window;
    std::atomic<bool> bReturned{false};
    std::thread sender([&, pTarget = window.MessageTarget()] {
        EXPECT_TRUE(pTarget->Send(Counted(0, 1)));
        bReturned = true;
    });
    // Without pumping events the window never handles the message, so Send is still blocked after
    // 50 ms.
    SleepMs(50);
    EXPECT_FALSE(bReturned.load());  // nothing handled without the event loop
    EXPECT_TRUE(window.received.empty());
    ASSERT_TRUE(PumpEventsUntil([&] { return bReturned.load(); }));
    sender.join();
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].nSeq, 1);
}

TEST_F(MessageWindowTest, SendGivesUpWhenKeepWaitingClears)
{
    CTestWindow window;
    std::atomic<int32_t> bRunning{1};
    std::atomic<bool> bReturned{false};
    std::thread sender([&, pTarget = window.MessageTarget()] {
        // Send with a running flag returns false once the flag drops to zero before the message is
        // handled.
        EXPECT_FALSE(pTarget->Send(Counted(0, 1), &bRunning));
        bReturned = true;
    });
    SleepMs(20);
    bRunning = 0;
    sender.join();
    EXPECT_TRUE(bReturned.load());
    // The message is still queued; the window handles (and frees) it later.
    ASSERT_TRUE(PumpEventsUntil([&] { return window.received.size() == 1; }));
}

TEST_F(MessageWindowTest, DestroyingTheWindowFreesQueuedAndLaterMessages)
{
    auto pWindow = std::make_unique<CTestWindow>();
    const std::shared_ptr<CMessageTarget> pTarget = pWindow->MessageTarget();
    pTarget->Post(Counted(0, 1));
    pTarget->Post(Counted(0, 2));
    EXPECT_EQ(CountedPayload::s_nLive.load(), 2);
    // Destroying the window destroys both queued payloads at once, before any event is pumped.
    pWindow.reset();
    EXPECT_EQ(CountedPayload::s_nLive.load(), 0);

    // The target outlives the window: a post to it then destroys its payload at once, and Send
    // returns true without waiting.
    std::thread late([pTarget] {
        pTarget->Post(Counted(0, 3));
        EXPECT_TRUE(pTarget->Send(Counted(0, 4)));  // returns at once: nobody is there
    });
    late.join();
    EXPECT_EQ(CountedPayload::s_nLive.load(), 0);
    PumpEventsFor(20);
}

TEST_F(MessageWindowTest, SendToAWindowDestroyedMeanwhileReturns)
{
    auto pWindow = std::make_unique<CTestWindow>();
    std::atomic<bool> bReturned{false};
    std::thread sender([&, pTarget = pWindow->MessageTarget()] {
        pTarget->Send(Counted(0, 1));
        bReturned = true;
    });
    // Still blocked after 30 ms, since no events are pumped to handle the message.
    SleepMs(30);
    EXPECT_FALSE(bReturned.load());
    pWindow.reset();  // on the window's thread, without handling the message
    sender.join();
    EXPECT_TRUE(bReturned.load());
}

TEST_F(MessageWindowTest, PostsRacingTheWindowsDestructionNeverLeak)
{
    // Twenty rounds of posting as fast as possible while the window is destroyed, so posts land
    // before, during and after the destruction.
    for (int nRound = 0; nRound < 20; ++nRound) {
        auto pWindow = std::make_unique<CTestWindow>();
        std::atomic<bool> bStop{false};
        std::thread poster([&, pTarget = pWindow->MessageTarget()] {
            for (int i = 0; !bStop.load(); ++i)
                pTarget->Post(Counted(0, i));
        });
        // Two ms of pumping lets some posts be handled while others are still queued when the
        // window goes.
        PumpEventsFor(2);
        pWindow.reset();
        bStop = true;
        poster.join();
        // Posts still queued at the reset and posts made after it must all have been destroyed.
        EXPECT_EQ(CountedPayload::s_nLive.load(), 0);
    }
}

TEST_F(MessageWindowTest, RunOnWindowThreadRunsThereAndWaits)
{
    CTestWindow window;
    // The test runs on the application's thread, which is also the window's thread.
    EXPECT_TRUE(window.IsWindowThread());
    bool bDirect = false;
    // On the window's own thread the function runs directly, before RunOnWindowThread returns.
    EXPECT_TRUE(window.RunOnWindowThread([&] { bDirect = true; }));
    EXPECT_TRUE(bDirect);

    std::atomic<bool> bRanOnUiThread{false};
    std::atomic<bool> bReturned{false};
    std::thread worker([&] {
        EXPECT_FALSE(window.IsWindowThread());
        // From a worker the call blocks until the window's thread runs the function while it pumps
        // events below.
        EXPECT_TRUE(
            window.RunOnWindowThread([&] { bRanOnUiThread = QThread::currentThread() == TestApplication().thread(); }));
        EXPECT_TRUE(bRanOnUiThread.load());
        bReturned = true;
    });
    ASSERT_TRUE(PumpEventsUntil([&] { return bReturned.load(); }));
    worker.join();
    EXPECT_TRUE(window.received.empty());  // calls are not messages
}

TEST_F(MessageWindowTest, TimersFireByIdUntilKilled)
{
    CTestWindow window;
    // Timer 1 fires every 5 ms and timer 2 every 40 ms, so by the time timer 2 has fired twice,
    // about 80 ms, timer 1 has fired more often.
    window.SetTimer(1, 5);
    window.SetTimer(2, 40);
    ASSERT_TRUE(PumpEventsUntil([&] { return window.timerCounts[2] >= 2; }));
    EXPECT_GT(window.timerCounts[1], window.timerCounts[2]);

    window.KillTimer(1);
    window.KillTimer(2);
    window.KillTimer(3);  // never started: nothing happens
    const std::map<int, int> countsAtKill = window.timerCounts;
    // 60 ms is longer than either interval, so any firing after the kills would change the counts.
    PumpEventsFor(60);
    EXPECT_EQ(window.timerCounts, countsAtKill);

    // Setting a running timer again restarts it with the new interval.
    window.SetTimer(7, 1000);
    // The second SetTimer replaces the 1000 ms interval; at 1000 ms only two firings fit in 2000
    // ms, so three show the 5 ms interval is in effect.
    window.SetTimer(7, 5);
    EXPECT_TRUE(PumpEventsUntil([&] { return window.timerCounts[7] >= 3; }, 2000));
    window.KillTimer(7);
}

TEST_F(MessageWindowTest, TimersCanBeSetAndKilledFromAWorker)
{
    CTestWindow window;
    // Set from a worker thread, yet the firings still reach OnTimer through the window's event
    // loop.
    std::thread([&] { window.SetTimer(4, 5); }).join();
    ASSERT_TRUE(PumpEventsUntil([&] { return window.timerCounts[4] >= 2; }));
    std::thread([&] { window.KillTimer(4); }).join();
    PumpEventsFor(20);  // the kill arrives
    const int nCount = window.timerCounts[4];
    // 50 more ms, ten of the old 5 ms periods, must add no firing.
    PumpEventsFor(50);
    EXPECT_EQ(window.timerCounts[4], nCount);
}

}  // namespace
