// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "batch/AlbumGain.h"
#include "cli/RunSummary.h"
#include "cli/SourceTree.h"
#include "cli/TerminalLog.h"

// A probed file for the pool and the interleaved samples it is expected to give.
struct PoolFile
{
    SourceFile source;
    uint64_t totalSamples = 0;
    size_t albumTrack = static_cast<size_t>(-1);  // its number in the run's albums
};

// Converts files in worker processes of this program, one file per worker
// at a time, handed out in the given order as workers become free. The job
// count is a budget of threads: files at once times the encoder threads of
// each never exceed it, and the last file waits for the threads of files
// about to end when that finishes it sooner. The log
// gets each file's lines together when it ends, the terminal one progress
// line for all of them.
class CWorkerPool
{
public:
    // How long stopped workers get to end before they are killed.
    static constexpr uint32_t kStopWaitMs = 5000;

    // A worker that tells nothing new for nStallMs while it holds a file is
    // killed and its file failed.
    CWorkerPool(CTerminalLog& log, RunSummary& summary, std::vector<std::string> workerArguments, int nJobs,
                bool bStopOnError, uint32_t nStallMs);
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // Returns once every worker has ended. When bInterrupted becomes set the
    // workers are stopped, and the MP3s of unfinished files removed.
    void Run(std::vector<PoolFile> files, const volatile std::sig_atomic_t& bInterrupted);

    // Seconds of audio in the MP3s written.
    double AudioSeconds() const { return m_dAudioSeconds; }

    // The run's albums, told of every file that ends; set before Run.
    void SetAlbums(CAlbumGain& albums) { m_pAlbums = &albums; }

private:
    struct Worker;

    bool StartWorker();
    uint32_t ThreadsForNextFile() const;
    bool LastFileShouldWait(uint32_t nThreads) const;
    // Logs why a worker could not be started; false.
    bool StartFailed(int nError);
    void HandOut(Worker& worker);
    void ReadFrom(Worker& worker);
    void HandleRecord(Worker& worker, const std::vector<std::string>& record);
    void FinishFile(Worker& worker, bool bConverted, const std::string& strDeathReason);
    void SkipFile(Worker& worker);
    void PrintLines(Worker& worker);
    void ResetFile(Worker& worker);
    bool Reap(Worker& worker);
    void BeginStop();
    void StopStalledWorkers();
    void ShowProgress();

    CTerminalLog& m_log;
    RunSummary& m_summary;
    std::vector<std::string> m_workerArguments;
    int m_nJobs;  // the thread budget
    size_t m_nWorkerCount = 0;
    bool m_bStopOnError;
    uint32_t m_nStallMs;

    std::vector<PoolFile> m_files;
    size_t m_nNext = 0;
    size_t m_nFilesDone = 0;
    uint64_t m_nTotalSamples = 0;
    uint64_t m_nDoneSamples = 0;  // of the files that ended
    double m_dAudioSeconds = 0.0;
    bool m_bHandOutEnded = false;  // stopped at a failure
    bool m_bStopping = false;      // interrupted
    bool m_bKilled = false;
    std::string m_strStartFailure;  // why the last worker could not be started
    uint32_t m_dwStart = 0;
    uint32_t m_dwStopStart = 0;
    uint32_t m_dwLastProgress = 0;
    std::vector<std::unique_ptr<Worker>> m_workers;
    CAlbumGain* m_pAlbums = nullptr;
};
