// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchRunner.h"

#include <cerrno>
#include <cstring>

#include "batch/DestinationClaim.h"
#include "batch/ProgressText.h"
#include "loudness/ReplayGain.h"
#include "platform/CoreText.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/Tick.h"
#include "resources/Resource.h"
#include "settings/ConversionSettings.h"

namespace {

const std::string kSeparator(99, '-');

// Like WM_NULL: carries nothing, only wakes the queue.
constexpr uint32_t kBatchDoneMessage = 0;

// How often a stage wait looks at the pause flag.
constexpr uint32_t kStageWaitSliceMs = 20;

std::string FolderOf(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash);
}

}  // namespace

void CBatchRunner::SetPaused(bool bPaused)
{
    const uint32_t dwNow = GetTickCount();
    if (bPaused)
        m_pauseClock.Pause(dwNow);
    else
        m_pauseClock.Resume(dwNow);
    m_bPaused.store(bPaused ? 1 : 0, std::memory_order_release);
}

uint32_t CBatchRunner::RunningTick() const
{
    return m_pauseClock.Tick(GetTickCount());
}

double CBatchRunner::FileSeconds() const
{
    const int64_t nFrozen = m_nFileMs.load(std::memory_order_acquire);
    return nFrozen >= 0 ? static_cast<double>(nFrozen) / 1000.0
                        : SecondsSince(m_dwFileStart.load(std::memory_order_acquire), RunningTick());
}

double CBatchRunner::BatchSeconds() const
{
    const int64_t nFrozen = m_nBatchMs.load(std::memory_order_acquire);
    return nFrozen >= 0 ? static_cast<double>(nFrozen) / 1000.0
                        : SecondsSince(m_dwBatchStart.load(std::memory_order_acquire), RunningTick());
}

namespace {

// Keeps the first frozen value: a later call changes nothing.
void Freeze(std::atomic<int64_t>& nFrozenMs, uint32_t dwStart, uint32_t dwNow)
{
    int64_t nCounting = -1;
    nFrozenMs.compare_exchange_strong(nCounting, static_cast<int64_t>(dwNow - dwStart), std::memory_order_acq_rel);
}

}  // namespace

void CBatchRunner::FreezeFileSeconds()
{
    Freeze(m_nFileMs, m_dwFileStart.load(std::memory_order_acquire), RunningTick());
}

void CBatchRunner::FreezeBatchSeconds()
{
    Freeze(m_nBatchMs, m_dwBatchStart.load(std::memory_order_acquire), RunningTick());
}

CBatchRunner::~CBatchRunner()
{
    Stop();
    for (const LingeringTask& lingering : m_lingeringTasks)
        for (const auto& pThread : lingering.threads)
            while (!pThread->Wait(kStageWaitMs)) {
            }
    if (g_pConvProg == this)
        g_pConvProg = nullptr;
}

void CBatchRunner::StartBatchThread()
{
    auto pThread = CWorkerThread::CreateSuspended([this] { RunBatch(); });
    m_pBatchThread.Set(pThread);
    pThread->Resume();
}

void CBatchRunner::RunWithMessageQueue(const CMessageQueue::Handler& fnHandle)
{
    auto pQueue = std::make_shared<CMessageQueue>();
    SetMessageTarget(pQueue);
    g_pConvProg = this;
    m_bRunning.store(1, std::memory_order_release);
    // The batch thread's last message says it is done, so the caller goes on
    // at once rather than after its next poll (a pause for every file of a
    // terminal batch).
    auto pBatch = CWorkerThread::CreateSuspended([this, pQueue] {
        RunBatch();
        pQueue->Post(CMessage(kBatchDoneMessage));
    });
    m_pBatchThread.Set(pBatch);
    pBatch->Resume();
    bool bBatchDone = false;
    const CMessageQueue::Handler fnHandleUntilDone = [&](CMessage& msg) {
        if (msg.Id() == kBatchDoneMessage)
            bBatchDone = true;
        else
            fnHandle(msg);
    };
    while (!bBatchDone)
        pQueue->WaitAndDispatch(fnHandleUntilDone, 50);
    while (!pBatch->Wait(kStageWaitMs)) {
    }
}

TagCopyResult CBatchRunner::CopyTags(const std::string& strSource, const std::string& strDest,
                                     const UserTextFields& added)
{
    const TagOverrides& overrides = m_pTrackTags ? *m_pTrackTags : TagOverrides();
    return g_settings.copyTags ? CopyFlacTagsToMp3(strSource, strDest, overrides, added)
                               : SetMp3UserTexts(strDest, added);
}

bool CBatchRunner::WaitForStage(CThreadSlot& slot, const char* pszStage)
{
    const std::shared_ptr<CWorkerThread> pThread = slot.Get();
    if (!pThread)
        return true;
    // A paused encoder takes nothing, and the stages before it wait on it:
    // paused time (the cancel question pauses too) is no sign of a hang.
    uint32_t nCountedMs = 0;
    uint32_t dwLast = GetTickCount();
    while (!pThread->Wait(kStageWaitSliceMs)) {
        const uint32_t dwNow = GetTickCount();
        if (!m_bPaused.load(std::memory_order_acquire))
            nCountedMs += dwNow - dwLast;
        dwLast = dwNow;
        if (nCountedMs >= m_nStageWaitMs) {
            StopWithError("The %s stage did not end within %u ms.", pszStage, m_nStageWaitMs);
            return false;
        }
    }
    return true;
}

void CBatchRunner::WaitForStages(std::unique_ptr<CConversionTask>& pWork)
{
    bool bStagesEnded = true;
    if (pWork->m_bUseEffects)
        bStagesEnded = WaitForStage(m_pEffectsThread, "effects");
    bStagesEnded = WaitForStage(m_pEncoderThread, "encoding") && bStagesEnded;
    if (bStagesEnded)
        return;
    // The file failed; its work stays alive for the threads still using it.
    LingeringTask lingering{std::move(pWork), {}};
    for (CThreadSlot* pSlot : {&m_pEffectsThread, &m_pEncoderThread})
        if (auto pThread = pSlot->Get())
            lingering.threads.push_back(std::move(pThread));
    m_lingeringTasks.push_back(std::move(lingering));
}

bool CBatchRunner::MakeDestinationFolder(const std::string& strDest)
{
    const std::string strFolder = FolderOf(strDest);
    if (strFolder.empty() || IsDirectory(strFolder) || CreateFolderPath(strFolder))
        return true;
    StopWithError("Fail to create folder %s !", strFolder.c_str());
    return false;
}

void CBatchRunner::RemoveUnfinishedDestination(const std::string& strPath)
{
    if (RemoveFile(strPath))
        PostLog(LOG_INFO, "Removed the unfinished file %s.", strPath.c_str());
    else if (errno != ENOENT)
        PostLog(LOG_ERROR, "Cannot remove the unfinished file %s: %s", strPath.c_str(), std::strerror(errno));
}

bool CBatchRunner::ConvertOne(const CConversionTask& task, uint32_t dwTaskStart)
{
    // Everything below works on a copy: a numbered name stays out of the batch's tasks.
    auto pWork = std::make_unique<CConversionTask>(task);
    m_nFileMs.store(-1, std::memory_order_release);
    m_dwFileStart.store(dwTaskStart, std::memory_order_release);
    if (!MakeDestinationFolder(pWork->m_strDest))
        return false;
    const DestinationClaim claim = ClaimDestination(pWork->m_strDest);
    pWork->m_strDest = claim.strPath;

    SetDlgItemText(IDC_SOURCE, pWork->m_strSource);
    SetDlgItemText(IDC_DESTINATION, pWork->m_strDest);
    PostLog(LOG_INFO, "Start a new converting task.");
    if (pWork->m_nTrack > 0)
        PostLog(LOG_INFO, "Source:  %s, track %d.", pWork->m_strSource.c_str(), pWork->m_nTrack);
    else
        PostLog(LOG_INFO, "Source:  %s.", pWork->m_strSource.c_str());
    PostLog(LOG_INFO, "Destination: %s.", pWork->m_strDest.c_str());

    m_nCurrentDone.store(0, std::memory_order_release);
    m_fCurrentSeconds.store(0.0f, std::memory_order_release);
    g_pDecodedRing->Reset();
    g_pProcessedRing->Reset();
    StartLoudness(*pWork);

    if (!pWork->Convert())
        Stop();
    WaitForStages(pWork);
    FreezeFileSeconds();

    const size_t nTrack = static_cast<size_t>(m_nCurrentTask.load(std::memory_order_acquire));
    if (IsRunning()) {
        const std::optional<TrackLoudness> loudness = MeasuredLoudness(*pWork);
        const UserTextFields loudnessFields =
            loudness ? ReplayGainFieldsOf(*loudness, ReplayGainScope::Track) : UserTextFields{};
        if (g_settings.copyTags || !loudnessFields.empty()) {
            // The audio is whole either way: a tag that cannot be written is only a warning.
            m_pTrackTags = &pWork->m_trackTags;
            const TagCopyResult tags = CopyTags(pWork->m_strSource, pWork->m_strDest, loudnessFields);
            m_pTrackTags = nullptr;
            if (tags.outcome == TagCopyOutcome::Failed)
                PostLog(LOG_WARNING,
                        g_settings.copyTags ? "Tags and cover art not copied to %s: %s."
                                            : "ReplayGain values not written to %s: %s.",
                        pWork->m_strDest.c_str(), tags.reason.c_str());
        }
        const double dSeconds = FileSeconds();
        PostLog(LOG_INFO, "Time elapsed %.2f secs, speed %.2fx.", dSeconds,
                SpeedRatio(m_fCurrentSeconds.load(std::memory_order_acquire), dSeconds));
        PostLog(LOG_INFO, "Converting status: OK.");
        TrackDone(nTrack, pWork->m_strDest, loudness);
        m_nConverted.fetch_add(1, std::memory_order_acq_rel);
    } else {
        if (claim.bClaimed)
            RemoveUnfinishedDestination(claim.strPath);
        PostLog(LOG_ERROR, "Converting status: ERROR.");
        TrackDone(nTrack, claim.strPath, std::nullopt);  // pWork may be lingering
    }
    return true;
}

void CBatchRunner::RunBatch()
{
    if (m_dwStartPauseMs > 0)
        SleepMs(m_dwStartPauseMs);
    SetTimer(TIMER_FIT_LOG, 1000);
    m_nBatchMs.store(-1, std::memory_order_release);
    m_dwBatchStart.store(RunningTick(), std::memory_order_release);
    m_nCurrentTask.store(0, std::memory_order_release);
    PlanAlbums();
    m_nConverted.store(0, std::memory_order_release);

    const int nTasks = static_cast<int>(m_arrTasks.size());
    while (m_nCurrentTask.load(std::memory_order_acquire) < nTasks && IsRunning()) {
        const int nTask = m_nCurrentTask.load(std::memory_order_acquire);
        PostLog(LOG_INFO, "%s", kSeparator.c_str());
        const uint32_t dwTaskStart = RunningTick();
        SetWindowText(StringFormat(CoreText("Kestrune::Batch", "Converting %d/%d"), nTask + 1, nTasks));
        if (!ConvertOne(m_arrTasks[static_cast<size_t>(nTask)], dwTaskStart))
            break;  // the destination folder could not be made: no status line
        m_nCurrentTask.store(nTask + 1, std::memory_order_release);
    }
    m_albums.EndBatch();

    FreezeFileSeconds();  // when the file failed before its stages ran
    FreezeBatchSeconds();
    if (!IsRunning()) {
        PostPlain(WM_CONV_STOPPED);
        return;
    }
    if (nTasks > 1) {
        const double dSeconds = BatchSeconds();
        PostLog(LOG_INFO, "%s", kSeparator.c_str());
        PostLog(LOG_INFO, "Total time elapsed %.2f secs, overall speed %.2fx.", dSeconds,
                SpeedRatio(m_fOverallSeconds.load(std::memory_order_acquire), dSeconds));
    }
    PostPlain(WM_CONV_FINISHED);
}
