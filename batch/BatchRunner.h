// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ConvRunState.h"
#include "tags/TagCopier.h"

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
    // m_bRunning is cleared. Posts WM_CONV_FINISHED only when every task
    // succeeded.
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

    // Set before the batch starts: an MP3 name found taken means the file
    // was converted already (kestrune-batch --skip-existing), so the file is
    // skipped, also when the name is taken while it is being converted.
    bool m_bSkipTakenNames = false;
    // Files skipped that way; read once the batch has ended.
    int m_nSkipped = 0;

    // True when a stage thread outlived its wait and still runs.
    bool HasLingeringStages() const { return !m_lingeringTasks.empty(); }

protected:
    // Carries the source's tags and cover art into its finished MP3; tests
    // replace it to make the copy fail.
    virtual TagCopyResult CopyTags(const std::string& strSource, const std::string& strDest);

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
    // Tags the converted file and gives it its final name; false after
    // posting why the file failed or was skipped.
    bool PublishMp3(CPendingFile& pending, const std::string& strSource, const std::string& strDest, int nNumber);

    // A working copy whose stage threads outlived their wait, kept alive
    // until they end.
    struct LingeringTask
    {
        std::unique_ptr<CConversionTask> pTask;
        std::vector<std::shared_ptr<CWorkerThread>> threads;
    };
    std::vector<LingeringTask> m_lingeringTasks;
    uint32_t m_nStageWaitMs = kStageWaitMs;
};
