// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Messages.h"
#include "platform/Tick.h"

namespace {

constexpr uint32_t WM_TEST = WM_USER_BASE + 1;

// Counts live payloads so tests can see that every one is freed.
struct CountedPayload : CMessagePayload
{
    // Shared by every test in this file, so each test must end with the count back at zero or
    // later checks start off.
    static inline std::atomic<int> s_nLive{0};
    explicit CountedPayload(int nValue) : nValue(nValue) { ++s_nLive; }
    ~CountedPayload() override { --s_nLive; }
    int nValue;
};

TEST(MessageQueue, PostedMessagesArriveInOrderWithTheirPayloads)
{
    CMessageQueue queue;
    for (int i = 0; i < 3; ++i)
        queue.Post(CMessage(WM_TEST, std::make_unique<CountedPayload>(i)));
    std::vector<int> values;
    // DispatchPending runs the handler on the calling thread for each queued message in post
    // order, and each payload is destroyed once its message has been handled.
    queue.DispatchPending([&](CMessage& msg) {
        EXPECT_EQ(msg.Id(), WM_TEST);
        values.push_back(msg.Payload<CountedPayload>()->nValue);
    });
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(CountedPayload::s_nLive.load(), 0);
}

TEST(MessageQueue, ClosingFreesQueuedAndLaterPayloads)
{
    CMessageQueue queue;
    queue.Post(CMessage(WM_TEST, std::make_unique<CountedPayload>(1)));
    EXPECT_EQ(CountedPayload::s_nLive.load(), 1);
    // Close destroys the queued payload at once, and a Post after Close destroys its payload
    // instead of queuing it, so DispatchPending then finds nothing and returns zero.
    queue.Close();
    EXPECT_EQ(CountedPayload::s_nLive.load(), 0);
    queue.Post(CMessage(WM_TEST, std::make_unique<CountedPayload>(2)));
    EXPECT_EQ(CountedPayload::s_nLive.load(), 0);
    EXPECT_EQ(queue.DispatchPending([](CMessage&) { FAIL(); }), 0u);
}

TEST(MessageQueue, SendWaitsUntilHandled)
{
    CMessageQueue queue;
    std::atomic<bool> bHandled{false};
    std::atomic<bool> bSendReturned{false};
    // Send blocks the sender thread until the message is handled; the 30 ms sleep below gives it
    // time to return early if it did not wait.
    std::thread sender([&] {
        EXPECT_TRUE(queue.Send(CMessage(WM_TEST)));
        EXPECT_TRUE(bHandled.load());
        bSendReturned = true;
    });
    SleepMs(30);
    EXPECT_FALSE(bSendReturned.load());
    // WaitAndDispatch waits up to 1000 ms and returns how many messages it handled; the loop
    // repeats while that is zero, in case the sender has not queued yet.
    while (queue.WaitAndDispatch([&](CMessage&) { bHandled = true; }, 1000) == 0) {
    }
    sender.join();
    EXPECT_TRUE(bSendReturned.load());
}

TEST(MessageQueue, SendGivesUpWhenStoppedOrDropped)
{
    CMessageQueue queue;
    std::atomic<int32_t> bRunning{1};
    // With a running flag given, Send returns false once the flag drops to zero while its message
    // is still unhandled.
    std::thread sender([&] { EXPECT_FALSE(queue.Send(CMessage(WM_TEST), &bRunning)); });
    SleepMs(20);
    bRunning = 0;
    sender.join();

    // A message dropped by a closing queue releases its sender too.
    std::thread sender2([&] { EXPECT_TRUE(queue.Send(CMessage(WM_TEST))); });
    SleepMs(20);
    // Close drops the pending sent message, and the blocked Send then returns true.
    queue.Close();
    sender2.join();
}

}  // namespace
