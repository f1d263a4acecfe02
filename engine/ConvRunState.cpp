// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ConvRunState.h"

#include <cstdarg>

#include "platform/Format.h"

// The decoding callbacks dereference this pointer without a check, so it must point at a run state
// before any stage runs.
CConvRunState* g_pConvProg = nullptr;

// Without a message target nothing is built or posted. When sending, m_bRunning is passed so a
// stopped batch does not wait forever.
void CConvRunState::PostProgress(float fCurrent, float fOverall, bool bSend)
{
    if (!m_pMessageTarget)
        return;
    CMessage msg(WM_CONV_PROGRESS, std::make_unique<CProgressPayload>(fCurrent, fOverall));
    if (bSend)
        m_pMessageTarget->Send(std::move(msg), &m_bRunning);
    else
        m_pMessageTarget->Post(std::move(msg));
}

// Formats through a va_list and hands the line to PostLine. va_end comes before the post.
void CConvRunState::PostLog(int nKind, const char* pszFormat, ...)
{
    if (!m_pMessageTarget)
        return;
    va_list args;
    va_start(args, pszFormat);
    std::string strLine = StringFormatV(pszFormat, args);
    va_end(args);
    PostLine(nKind, std::move(strLine));
}

void CConvRunState::PostLine(int nKind, std::string strLine)
{
    if (m_pMessageTarget)
        m_pMessageTarget->Post(CMessage(WM_CONV_LOG, std::make_unique<CLogPayload>(std::move(strLine), nKind)));
}

// Stop comes after the try block, so the batch is stopped even when building the line throws.
void CConvRunState::StopWithError(const char* pszFormat, ...) noexcept
{
    va_list args;
    va_start(args, pszFormat);
    try {
        PostLine(LOG_ERROR, StringFormatV(pszFormat, args));
    } catch (...) {
        // Out of memory for the line: the stop below still ends the batch.
    }
    va_end(args);
    Stop();
}

void CConvRunState::PostPlain(uint32_t nMessage)
{
    if (m_pMessageTarget)
        m_pMessageTarget->Post(CMessage(nMessage));
}

// An empty slot counts as ended. Wait comes before && so every thread is waited on even after one
// has not ended, which can take up to three times nEachMs.
bool CConvRunState::WaitForThreads(uint32_t nEachMs)
{
    bool bAllEnded = true;
    for (CThreadSlot* pSlot : {&m_pEffectsThread, &m_pEncoderThread, &m_pBatchThread})
        if (const std::shared_ptr<CWorkerThread> pThread = pSlot->Get())
            bAllEnded = pThread->Wait(nEachMs) && bAllEnded;
    return bAllEnded;
}
