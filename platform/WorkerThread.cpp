// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WorkerThread.h"

#include <chrono>

std::shared_ptr<CWorkerThread> CWorkerThread::CreateSuspended(ThreadProc fnProc)
{
    // make_shared cannot reach the private constructor, so the object is built with new and handed
    // to a shared_ptr.
    return std::shared_ptr<CWorkerThread>(new CWorkerThread(std::move(fnProc)));
}

CWorkerThread::CWorkerThread(ThreadProc fnProc) : m_fnProc(std::move(fnProc)) {}

CWorkerThread::~CWorkerThread() = default;

void CWorkerThread::Resume()
{
    // exchange lets only the call that turns the flag from false to true start a thread, even when
    // several threads call Resume at once.
    if (m_bStarted.exchange(true))
        return;
    // The thread keeps its own object alive until it has ended.
    std::thread([self = shared_from_this()] {
        self->m_fnProc();
        self->m_fnProc = nullptr;  // release what the procedure captured
        {
            std::lock_guard lock(self->m_mutex);
            // m_bEnded is set under the mutex so a waiter that checks the predicate cannot miss
            // the notification that follows.
            self->m_bEnded = true;
        }
        self->m_cvEnded.notify_all();
    }).detach();
}

bool CWorkerThread::Wait(uint32_t nMilliseconds)
{
    // A thread never resumed counts as ended, so waiting on it returns true at once.
    if (!m_bStarted.load())
        return true;
    std::unique_lock lock(m_mutex);
    // wait_for returns the predicate's last value, so a timeout while the thread still runs gives
    // false.
    return m_cvEnded.wait_for(lock, std::chrono::milliseconds(nMilliseconds), [this] { return m_bEnded; });
}

bool CWorkerThread::HasEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_bEnded;
}

void CThreadSlot::Set(std::shared_ptr<CWorkerThread> pThread)
{
    std::lock_guard lock(m_mutex);
    m_pThread = std::move(pThread);
}

// The caller gets its own reference, so the thread object stays valid even when the slot is reset
// or set again meanwhile.
std::shared_ptr<CWorkerThread> CThreadSlot::Get() const
{
    std::lock_guard lock(m_mutex);
    return m_pThread;
}
