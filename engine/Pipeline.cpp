// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion of one file on three threads: decoding here, effects and
// encoding on the stage threads.
#include <cerrno>
#include <cstdio>
#include <string>

#include "engine/ConvRunState.h"
#include "engine/ConversionTask.h"
#include "engine/Stages.h"
#include "platform/Format.h"

namespace {

// Cap on the message handed to TruncateUtf8, so that a very long path cannot make the error line
// unbounded.
constexpr size_t kMaxFileErrorChars = 1024;

// What went wrong opening a file, in one line naming it.
std::string DescribeFileError(int nErrno, const std::string& strPath)
{
    const char* pszCause;
    // Related errno values share one wording, so ENOTDIR and ELOOP both report an incorrect path;
    // any value not listed gets the unknown-error line.
    switch (nErrno) {
    case ENOENT: pszCause = "%1 was not found."; break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: pszCause = "%1 contains an incorrect path."; break;
    case EMFILE:
    case ENFILE: pszCause = "Could not open %1 because there are too many open files."; break;
    case EACCES:
    case EPERM:
    case EROFS: pszCause = "Access to %1 was denied."; break;
    case EBUSY:
    case ETXTBSY: pszCause = "Encountered a sharing violation while accessing %1."; break;
    case EDEADLK:
    case ENOLCK: pszCause = "Encountered a locking violation while accessing %1."; break;
    case EIO: pszCause = "Encountered a hardware I/O error while accessing %1."; break;
    default: pszCause = "An unknown error occurred while accessing %1."; break;
    }
    std::string strText = pszCause;
    // Every wording above holds exactly one %1, so find never gives npos here, and the path
    // replaces those two characters.
    strText.replace(strText.find("%1"), 2, strPath);
    return TruncateUtf8(strText, kMaxFileErrorChars);
}

}  // namespace

void StartStageThread(CThreadSlot& slot, CWorkerThread::ThreadProc fnProc)
{
    // The slot is set before Resume; with the order swapped, the thread could run and finish
    // before the slot names it.
    auto pThread = CWorkerThread::CreateSuspended(std::move(fnProc));
    slot.Set(pThread);
    pThread->Resume();
}

int RunStage(std::atomic<int32_t>& bActive, const std::string& strFailure, const std::function<int()>& fnStage)
{
    // Raised before the stage runs and lowered after it on every path, because both catch blocks
    // swallow the exception instead of letting it leave.
    bActive.store(1, std::memory_order_release);
    int nResult = 0;
    try {
        nResult = fnStage();
    } catch (const std::exception& e) {
        // A thread that could not start or memory that ran out says which.
        const std::string strCause = ResourceFailureCause(e);
        if (strCause.empty())
            g_pConvProg->StopWithError("%s", strFailure.c_str());
        else
            g_pConvProg->StopWithError("%s: %s", strFailure.c_str(), strCause.c_str());
    } catch (...) {
        // An exception of another type carries no text, so only the stage's failure line is
        // reported.
        g_pConvProg->StopWithError("%s", strFailure.c_str());
    }
    bActive.store(0, std::memory_order_release);
    return nResult;
}

int CConversionTask::Convert()
{
    // Set first, before any stage thread of this task is started.
    g_pCurrentTask = this;
    // Waiters must never find a thread of an earlier task here.
    g_pConvProg->m_pEffectsThread.Reset();
    g_pConvProg->m_pEncoderThread.Reset();
    return RunStage(m_bDecoding, "An error occurred while decoding " + m_strSource, [this] {
        // The file is opened only to learn whether it can be read. errno is saved at once, before
        // other calls can overwrite it, and the stage then reports the failure and returns 0.
        std::FILE* pProbe = std::fopen(m_strSource.c_str(), "rb");
        if (!pProbe) {
            const int nErrno = errno;
            g_pConvProg->StopWithError("File Error: %s", DescribeFileError(nErrno, m_strSource).c_str());
            return 0;
        }
        std::fclose(pProbe);
        // Set before the effects thread starts, so it is already in place when that thread runs.
        m_pEncoderInput = g_pProcessedRing;
        StartStageThread(g_pConvProg->m_pEffectsThread, [this] { EffectsThreadProc(this); });
        // Decoding runs on this thread while the effects thread runs alongside it; its result is
        // what Convert returns, unless an exception turns it into 0.
        return DecodeFlac();
    });
}
