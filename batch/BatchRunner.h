// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/AlbumGain.h"
#include "batch/PauseClock.h"
#include "engine/ConvRunState.h"
#include "loudness/TrackLoudness.h"
#include "tags/TagCopier.h"

// Posted instead of WM_CONV_FINISHED when the batch ended before its last
// file: a file failed or the batch was cancelled.
enum : uint32_t
{
    WM_CONV_STOPPED = WM_USER_BASE + 106,
};

// Runs a batch of conversion tasks one after another on the batch thread.
// The progress window and the terminal front end derive from it and show
// what it posts.
class CPendingFile;

class CBatchRunner : public CConvRunState
{
public:
    // How long the runner waits for each stage thread of a file, not
    // counting time spent paused.
    static constexpr uint32_t kStageWaitMs = 10000;
    // The window's pause before the first file.
    static constexpr uint32_t kStartPauseMs = 500;
    // Ticks every second while the batch runs, for the display to refit its log.
    static constexpr int TIMER_FIT_LOG = 1;

    // Waits for stage threads that outlived their bounded wait: they still
    // use this run state and their task.
    ~CBatchRunner() override;

    // Converts m_arrTasks in order; stops at the first failure or when
    // m_bRunning is cleared. Posts WM_CONV_FINISHED when every task
    // succeeded, WM_CONV_STOPPED otherwise.
    void RunBatch();

    // Starts RunBatch on a new batch thread stored in m_pBatchThread.
    void StartBatchThread();

    // Runs the whole batch without a window: its messages go to a queue that
    // the calling thread hands to fnHandle until the batch thread has ended.
    void RunWithMessageQueue(const CMessageQueue::Handler& fnHandle);

    // Tests shorten the stage wait; set before the batch starts.
    void SetStageWait(uint32_t nMs) { m_nStageWaitMs = nMs; }

    // Set before the batch starts: 0 starts the first file at once.
    uint32_t m_dwStartPauseMs = kStartPauseMs;

    // Pauses or resumes the encoder. Paused time counts in no elapsed time
    // or speed, the log's included.
    void SetPaused(bool bPaused);
    // The tick count less the time spent paused: m_dwFileStart and
    // m_dwBatchStart are ticks of this clock.
    uint32_t RunningTick() const;
    // Running seconds of the current file and of the batch. Each stands still
    // from the moment the runner logs it, so a display's last figures are the
    // log's.
    double FileSeconds() const;
    double BatchSeconds() const;
    // Tasks converted so far in this batch.
    int ConvertedCount() const { return m_nConverted.load(std::memory_order_acquire); }

    // Set before the batch starts: an MP3 name found taken means the file
    // was converted already (kestrune-batch --skip-existing), so the file is
    // skipped, also when the name is taken while it is being converted.
    bool m_bSkipTakenNames = false;
    // Files skipped that way; read once the batch has ended.
    int m_nSkipped = 0;

    // True when a stage thread outlived its wait and still runs.
    bool HasLingeringStages() const { return !m_lingeringTasks.empty(); }

protected:
    // Writes the finished MP3's tag: the source's tags and cover art when
    // they are copied (a track's with its own fields over them), and the added fields (the loudness values); tests
    // replace it to make the write fail.
    virtual TagCopyResult CopyTags(const std::string& strSource, const std::string& strDest,
                                   const UserTextFields& added);

    // Task nTrack of the batch is done: its MP3 converted and measured, or
    // (no loudness) not. The batch's albums take it; a worker, whose batch
    // is a single file, hands it to its parent instead.
    virtual void TrackDone(size_t nTrack, const std::string& strMp3, const std::optional<TrackLoudness>& loudness);

    // Told the hidden temporary file a conversion is about to write, so
    // kestrune-batch's parent can remove it should its worker die.
    virtual void OnPendingFile(const std::string& strPath) {}

private:
    // Converts one task; false when its destination folder could not be made.
    bool ConvertOne(const CConversionTask& task, uint32_t dwTaskStart);
    // False after posting the error line when the folder cannot be made.
    bool MakeDestinationFolder(const std::string& strDest);
    // Waits for both stage threads; when one outlives its wait, the file
    // fails and its work is kept alive until the thread ends.
    void WaitForStages(std::unique_ptr<CConversionTask>& pWork);
    // False after stopping the batch with an error line when the stage
    // outlives its wait.
    bool WaitForStage(CThreadSlot& slot, const char* pszStage);
    // Loudness (BatchLoudness.cpp): the batch's albums, grouped before the
    // first file; a meter for the working copy when ReplayGain values are
    // wanted; the converted file's measurement, logged.
    void PlanAlbums();
    void StartLoudness(CConversionTask& work) const;
    std::optional<TrackLoudness> MeasuredLoudness(const CConversionTask& work);
    // Tags the converted file (its own fields, the loudness values) and gives
    // it its final name, which it returns; nothing after posting why the file
    // failed or was skipped.
    std::optional<std::string> PublishMp3(CPendingFile& pending, const CConversionTask& work,
                                          const std::string& strDest, int nNumber, const UserTextFields& added);

    // A working copy whose stage threads outlived their wait, kept alive
    // until they end.
    struct LingeringTask
    {
        std::unique_ptr<CConversionTask> pTask;
        std::vector<std::shared_ptr<CWorkerThread>> threads;
    };
    std::vector<LingeringTask> m_lingeringTasks;
    // The fields of the track being converted, for CopyTags.
    const TagOverrides* m_pTrackTags = nullptr;
    uint32_t m_nStageWaitMs = kStageWaitMs;
    CAlbumGain m_albums{[this](int nKind, const std::string& strLine) { PostLog(nKind, "%s", strLine.c_str()); }};

    // Stops the file's or the batch's seconds where they are.
    void FreezeFileSeconds();
    void FreezeBatchSeconds();

    CPauseClock m_pauseClock;
    // Frozen running milliseconds; -1 while still counting.
    std::atomic<int64_t> m_nFileMs{-1};
    std::atomic<int64_t> m_nBatchMs{-1};
    std::atomic<int32_t> m_nConverted{0};
};
