// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Messages.h"

#include <chrono>

#include "platform/Tick.h"

CMessage& CMessage::operator=(CMessage&& other) noexcept
{
    if (this != &other) {
        // The message being overwritten is completed first, so a sender waiting on it is released
        // and its payload freed rather than silently lost.
        Complete();
        m_nId = other.m_nId;
        // Moving the completion out of other means only this object will signal it; other's
        // destructor then finds nothing to complete.
        m_pPayload = std::move(other.m_pPayload);
        m_pCompletion = std::move(other.m_pCompletion);
    }
    return *this;
}

CMessage::~CMessage()
{
    Complete();
}

void CMessage::Complete()
{
    // The payload is freed before the done flag is set, so a sender that sees it set knows the
    // payload is already gone.
    m_pPayload.reset();
    if (m_pCompletion) {
        // Release here pairs with the acquire load in Send, so everything the handler wrote is
        // visible to the sender after it sees the flag.
        m_pCompletion->bDone.store(true, std::memory_order_release);
        m_pCompletion.reset();
    }
}

bool CMessageTarget::Send(CMessage msg, const std::atomic<int32_t>* pbKeepWaiting)
{
    auto pCompletion = std::make_shared<CSendCompletion>();
    // The flag is set wherever the message ends up: after its handler, in Close, or in Post when
    // the queue is already closed.
    msg.AttachCompletion(pCompletion);
    Post(std::move(msg));
    while (!pCompletion->bDone.load(std::memory_order_acquire)) {
        // With no pbKeepWaiting the wait has no limit; the flag is checked every millisecond while
        // polling.
        if (pbKeepWaiting && pbKeepWaiting->load(std::memory_order_acquire) == 0)
            return false;
        SleepMs(1);
    }
    return true;
}

void CMessageQueue::Post(CMessage msg)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed)
            return;  // msg is freed on leaving
        m_queue.push_back(std::move(msg));
    }
    // Notifying after the lock is released keeps the woken thread from blocking at once on the
    // mutex.
    m_cvPosted.notify_one();
}

size_t CMessageQueue::DispatchPending(const Handler& fnHandler)
{
    size_t nHandled = 0;
    for (;;) {
        // Declared inside the loop, each message is destroyed, completing its Send, right after
        // its handler returns and before the next is taken.
        CMessage msg;
        {
            // The lock is held only to take the message, so a handler may post to this same queue;
            // such messages are handled in the same call.
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return nHandled;
            msg = std::move(m_queue.front());
            m_queue.pop_front();
        }
        fnHandler(msg);
        ++nHandled;
    }
}

size_t CMessageQueue::WaitAndDispatch(const Handler& fnHandler, uint32_t nMilliseconds)
{
    {
        std::unique_lock lock(m_mutex);
        // The predicate ignores spurious wakeups, and a closed queue returns at once instead of
        // waiting out the timeout.
        m_cvPosted.wait_for(lock, std::chrono::milliseconds(nMilliseconds),
                            [this] { return !m_queue.empty() || m_bClosed; });
    }
    return DispatchPending(fnHandler);
}

void CMessageQueue::Close()
{
    // The dropped messages are destroyed when this function returns, outside the lock, so their
    // completions fire without holding the mutex.
    std::deque<CMessage> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_bClosed = true;
        dropped.swap(m_queue);
    }
}
