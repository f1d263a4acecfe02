// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchRunner.h"

#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>

#include "batch/DestinationClaim.h"
#include "batch/ProgressText.h"
#include "batch/Publisher.h"
#include "loudness/ReplayGain.h"
#include "platform/CoreText.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/Tick.h"
#include "resources/Resource.h"
#include "settings/ConversionSettings.h"

namespace {

// Logged before each file and before the batch totals.
const std::string kSeparator(99, '-');

// Like WM_NULL: carries nothing, only wakes the queue.
constexpr uint32_t kBatchDoneMessage = 0;

// How often a stage wait looks at the pause flag.
constexpr uint32_t kStageWaitSliceMs = 20;

// Only '/' separates folders here; a bare file name gives an empty string, which callers take as
// the current folder.
std::string FolderOf(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash);
}

// Once per folder and process: leftovers of earlier runs are older than this process.
void SweepStaleTemporariesOnce(const std::string& strFolder)
{
    // Set on the first call only, so every folder's sweep uses the same cutoff time.
    static const std::time_t tProcessStart = std::time(nullptr);
    static std::mutex mutex;
    static std::set<std::string> swept;
    // The lock keeps two callers from sweeping the same folder at once.
    const std::lock_guard<std::mutex> lock(mutex);
    // insert(...).second is true only the first time a folder is seen, so later files in that
    // folder skip the sweep.
    if (swept.insert(strFolder).second)
        SweepStaleTemporaries(strFolder.empty() ? "." : strFolder, tProcessStart);
}

}  // namespace

void CBatchRunner::SetPaused(bool bPaused)
{
    // The clock is paused or resumed before the flag is published, so a reader that sees the new
    // flag also sees paused time accounted for.
    const uint32_t dwNow = GetTickCount();
    if (bPaused)
        m_pauseClock.Pause(dwNow);
    else
        m_pauseClock.Resume(dwNow);
    // WaitForStage reads this flag with acquire ordering to stop counting toward a stage's timeout
    // while paused.
    m_bPaused.store(bPaused ? 1 : 0, std::memory_order_release);
}

uint32_t CBatchRunner::RunningTick() const
{
    // The pause clock subtracts paused time, so differences of these ticks leave pauses out.
    return m_pauseClock.Tick(GetTickCount());
}

double CBatchRunner::FileSeconds() const
{
    // -1 means still counting; any other value is frozen milliseconds, e.g. 2500 reads as 2.5
    // seconds.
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
    // The exchange succeeds only while the value is -1, so only the first freeze after a reset
    // stores. dwNow - dwStart is unsigned, so it stays correct across a tick counter wraparound.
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
    // Stop comes first; then lingering stage threads are waited for without limit, since they
    // still use their task and this object.
    Stop();
    for (const LingeringTask& lingering : m_lingeringTasks)
        for (const auto& pThread : lingering.threads)
            while (!pThread->Wait(kStageWaitMs)) {
            }
    // Clears the global only if it still points at this runner.
    if (g_pConvProg == this)
        g_pConvProg = nullptr;
}

void CBatchRunner::StartBatchThread()
{
    // The thread is stored in m_pBatchThread before it is resumed, so the slot is set by the time
    // RunBatch begins.
    auto pThread = CWorkerThread::CreateSuspended([this] { RunBatch(); });
    m_pBatchThread.Set(pThread);
    pThread->Resume();
}

void CBatchRunner::RunWithMessageQueue(const CMessageQueue::Handler& fnHandle)
{
    auto pQueue = std::make_shared<CMessageQueue>();
    // The queue becomes the message target before the batch thread starts, so every post from
    // RunBatch lands in it.
    SetMessageTarget(pQueue);
    g_pConvProg = this;
    m_bRunning.store(1, std::memory_order_release);
    // The batch thread's last message says it is done, so the caller goes on
    // at once rather than after its next poll (a pause for every file of a
    // terminal batch).
    auto pBatch = CWorkerThread::CreateSuspended([this, pQueue] {
        RunBatch();
        // Posted after RunBatch returns, so every message RunBatch posted is handled before this
        // one.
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
    // Each round waits at most 50 ms; the done message ends the loop by setting bBatchDone through
    // the handler's reference.
    while (!bBatchDone)
        pQueue->WaitAndDispatch(fnHandleUntilDone, 50);
    // The done message is posted from inside the thread's function, so the thread is still running
    // then; this waits until it has ended.
    while (!pBatch->Wait(kStageWaitMs)) {
    }
}

TagCopyResult CBatchRunner::CopyTags(const std::string& strSource, const std::string& strDest,
                                     const UserTextFields& added)
{
    // Outside PublishMp3, m_pTrackTags is null and an empty override set is used.
    const TagOverrides& overrides = m_pTrackTags ? *m_pTrackTags : TagOverrides();
    // Without tag copying, only the added fields, the loudness values, are written.
    return g_settings.copyTags ? CopyFlacTagsToMp3(strSource, strDest, overrides, added)
                               : SetMp3UserTexts(strDest, added);
}

bool CBatchRunner::WaitForStage(CThreadSlot& slot, const char* pszStage)
{
    // An empty slot means that stage never ran for this file.
    const std::shared_ptr<CWorkerThread> pThread = slot.Get();
    if (!pThread)
        return true;
    // A paused encoder takes nothing, and the stages before it wait on it:
    // paused time (the cancel question pauses too) is no sign of a hang.
    uint32_t nCountedMs = 0;
    uint32_t dwLast = GetTickCount();
    // Only unpaused time counts toward the limit: 30 s paused and then 9 s running is still under
    // the default 10000 ms.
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
    // WaitForStage is on the left of &&, so the encoder is waited for even when the effects stage
    // timed out.
    bStagesEnded = WaitForStage(m_pEncoderThread, "encoding") && bStagesEnded;
    if (bStagesEnded)
        return;
    // The file failed; its work stays alive for the threads still using it.
    LingeringTask lingering{std::move(pWork), {}};
    // Each stage thread a slot still holds is kept with the task, so the task outlives them.
    for (CThreadSlot* pSlot : {&m_pEffectsThread, &m_pEncoderThread})
        if (auto pThread = pSlot->Get())
            lingering.threads.push_back(std::move(pThread));
    m_lingeringTasks.push_back(std::move(lingering));
}

bool CBatchRunner::MakeDestinationFolder(const std::string& strDest)
{
    const std::string strFolder = FolderOf(strDest);
    // An empty folder means the current one, which needs no creating.
    if (strFolder.empty() || IsDirectory(strFolder))
        return true;
    std::error_code ec;
    std::filesystem::create_directories(strFolder, ec);
    // Success is judged by the folder existing, not by ec, so a folder made concurrently by
    // another process also counts.
    if (IsDirectory(strFolder))  // made here, or meanwhile by another process
        return true;
    if (ec)
        StopWithError("Fail to create folder %s ! %s.", strFolder.c_str(), ec.message().c_str());
    else
        StopWithError("Fail to create folder %s !", strFolder.c_str());
    return false;
}

std::optional<std::string> CBatchRunner::PublishMp3(CPendingFile& pending, const CConversionTask& work,
                                                    const std::string& strDest, int nNumber,
                                                    const UserTextFields& added)
{
    const std::string& strSource = work.m_strSource;
    const std::string strFinal = PathWithNumber(strDest, nNumber);
    // A stream that did not tell its length may turn out to hold nothing.
    if (m_nCurrentDone.load(std::memory_order_acquire) == 0) {
        StopWithError("%s holds no audio.", strSource.c_str());
        return std::nullopt;
    }
    std::string strReason;
    // A negative size means the pending file is gone, with strReason saying why.
    const int64_t nAudioBytes = pending.CurrentSize(strReason);
    if (nAudioBytes < 0) {
        StopWithError("The MP3 %s is lost: %s.", strFinal.c_str(), strReason.c_str());
        return std::nullopt;
    }
    if (g_settings.copyTags || !added.empty()) {
        // A tag that cannot be written is only a warning while the MP3 stays whole; publishing checks that.
        m_pTrackTags = &work.m_trackTags;
        const TagCopyResult tags = CopyTags(strSource, pending.Path(), added);
        m_pTrackTags = nullptr;
        if (tags.outcome == TagCopyOutcome::Failed)
            PostLog(LOG_WARNING,
                    g_settings.copyTags ? "Tags and cover art not copied to %s: %s."
                                        : "ReplayGain values not written to %s: %s.",
                    strFinal.c_str(), tags.reason.c_str());
    }
    const PublishResult published =
        pending.Publish(strDest, nNumber, static_cast<uint64_t>(nAudioBytes), !m_bSkipTakenNames);
    switch (published.outcome) {
    case PublishOutcome::Published:
        // A different path means another file took strFinal after FirstFreeNumber chose it.
        if (published.strPath != strFinal)
            PostLog(LOG_INFO, "%s was taken meanwhile: the MP3 is %s.", strFinal.c_str(), published.strPath.c_str());
        return published.strPath;
    case PublishOutcome::NameTaken:
        PostLog(LOG_INFO, "Skipped %s: %s exists.", strSource.c_str(), strFinal.c_str());
        ++m_nSkipped;
        return std::nullopt;
    case PublishOutcome::Failed: break;
    }
    StopWithError("Cannot save %s: %s.", strFinal.c_str(), published.strReason.c_str());
    return std::nullopt;
}

bool CBatchRunner::ConvertOne(const CConversionTask& task, uint32_t dwTaskStart)
{
    // Everything below works on a copy: a numbered name stays out of the batch's tasks.
    auto pWork = std::make_unique<CConversionTask>(task);
    // Resetting to -1 restarts this file's count, so the freeze after its stages stores this
    // file's time.
    m_nFileMs.store(-1, std::memory_order_release);
    m_dwFileStart.store(dwTaskStart, std::memory_order_release);
    // The task index doubles as the album track number, matching the order PlanAlbums registered
    // the tasks.
    const size_t nTrack = static_cast<size_t>(m_nCurrentTask.load(std::memory_order_acquire));
    if (!MakeDestinationFolder(pWork->m_strDest))
        return false;
    SweepStaleTemporariesOnce(FolderOf(pWork->m_strDest));
    const std::string strSource = pWork->m_strSource;
    // In skip mode an existing MP3 means the file was converted already; reporting it with no
    // loudness makes its album count it as missing.
    if (m_bSkipTakenNames && PathExists(pWork->m_strDest)) {
        PostLog(LOG_INFO, "Skipped %s: %s exists.", strSource.c_str(), pWork->m_strDest.c_str());
        ++m_nSkipped;
        TrackDone(nTrack, pWork->m_strDest, std::nullopt);
        return true;
    }
    const std::string strDest = pWork->m_strDest;
    // Skip mode always aims for the plain name; otherwise, with "a.mp3" and "a (2).mp3" present,
    // the number is 3 and the target "a (3).mp3".
    const int nNumber = m_bSkipTakenNames ? 1 : FirstFreeNumber(strDest);
    const std::string strFinal = PathWithNumber(strDest, nNumber);

    SetDlgItemText(IDC_SOURCE, strSource);
    SetDlgItemText(IDC_DESTINATION, strFinal);
    PostLog(LOG_INFO, "Start a new converting task.");
    if (pWork->m_nTrack > 0)
        PostLog(LOG_INFO, "Source:  %s, track %d.", strSource.c_str(), pWork->m_nTrack);
    else
        PostLog(LOG_INFO, "Source:  %s.", strSource.c_str());
    PostLog(LOG_INFO, "Destination: %s.", strFinal.c_str());

    // The MP3 gets its name only once it is whole: a crash leaves only a hidden temporary file.
    std::string strReason;
    const std::unique_ptr<CPendingFile> pPending = CPendingFile::Create(strFinal, strReason);
    if (!pPending) {
        StopWithError("Error creating file %s: %s", strFinal.c_str(), strReason.c_str());
        PostLog(LOG_ERROR, "Converting status: ERROR.");
        TrackDone(nTrack, strFinal, std::nullopt);
        // Returning true lets RunBatch advance; its loop then ends on IsRunning, since the error
        // stopped the run.
        return true;
    }
    OnPendingFile(pPending->Path());
    // The converter writes to the hidden temporary path, not the final name.
    pWork->m_strDest = pPending->Path();

    // The progress counters and the shared rings are reset so this file starts from empty.
    m_nCurrentDone.store(0, std::memory_order_release);
    m_fCurrentSeconds.store(0.0f, std::memory_order_release);
    g_pDecodedRing->Reset();
    g_pProcessedRing->Reset();
    StartLoudness(*pWork);

    if (!pWork->Convert())
        Stop();
    WaitForStages(pWork);
    // Frozen before measuring and publishing, so the logged elapsed time leaves out tagging and
    // renaming.
    FreezeFileSeconds();

    // pWork is gone to the lingering tasks when a stage outlived its wait, which stopped the run.
    std::optional<TrackLoudness> loudness;
    std::optional<std::string> published;
    if (IsRunning()) {
        loudness = MeasuredLoudness(*pWork);
        const UserTextFields loudnessFields =
            loudness ? ReplayGainFieldsOf(*loudness, ReplayGainScope::Track) : UserTextFields{};
        published = PublishMp3(*pPending, *pWork, strDest, nNumber, loudnessFields);
    }
    if (published) {
        const double dSeconds = FileSeconds();
        PostLog(LOG_INFO, "Time elapsed %.2f secs, speed %.2fx.", dSeconds,
                SpeedRatio(m_fCurrentSeconds.load(std::memory_order_acquire), dSeconds));
        PostLog(LOG_INFO, "Converting status: OK.");
        // The album gets the published name, which may differ from strFinal.
        TrackDone(nTrack, *published, loudness);
        m_nConverted.fetch_add(1, std::memory_order_acq_rel);
        return true;
    }
    // A skipped name leaves the run going, so a skipped file gets no ERROR line.
    if (!IsRunning())
        PostLog(LOG_ERROR, "Converting status: ERROR.");
    TrackDone(nTrack, strFinal, std::nullopt);
    return true;
}

void CBatchRunner::RunBatch()
{
    if (m_dwStartPauseMs > 0)
        SleepMs(m_dwStartPauseMs);
    SetTimer(TIMER_FIT_LOG, 1000);
    m_nBatchMs.store(-1, std::memory_order_release);
    // Taken after the start pause, so that pause counts in no batch time.
    m_dwBatchStart.store(RunningTick(), std::memory_order_release);
    m_nCurrentTask.store(0, std::memory_order_release);
    // Albums are planned before any file, since AddTrack must see every track before the first
    // report.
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
    // Runs whether the batch finished or stopped, so every unclosed album gets its line.
    m_albums.EndBatch();

    FreezeFileSeconds();  // when the file failed before its stages ran
    FreezeBatchSeconds();
    if (!IsRunning()) {
        PostPlain(WM_CONV_STOPPED);
        return;
    }
    // A batch of one file gets no totals, as they would repeat the file's own line.
    if (nTasks > 1) {
        const double dSeconds = BatchSeconds();
        PostLog(LOG_INFO, "%s", kSeparator.c_str());
        PostLog(LOG_INFO, "Total time elapsed %.2f secs, overall speed %.2fx.", dSeconds,
                SpeedRatio(m_fOverallSeconds.load(std::memory_order_acquire), dSeconds));
    }
    PostPlain(WM_CONV_FINISHED);
}
