// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/WorkerPool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "batch/ProgressText.h"
#include "cli/AlbumSources.h"
#include "cli/ThreadBudget.h"
#include "cli/WorkerChannel.h"
#include "engine/ConvRunState.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/Tick.h"

// Passed to posix_spawn so each worker inherits this process's environment.
extern char** environ;

namespace {

// The progress line is redrawn at most this often.
constexpr uint32_t kProgressPeriodMs = 250;
// The poll timeout bounds each loop pass, so stall checks, the stop deadline and retried hand-outs
// run even when no worker writes.
constexpr int kPollMs = 100;
// The line a worker logs when a file fails; it is skipped when looking for the cause.
const char* const kStatusErrorLine = "Converting status: ERROR.";

uint32_t MsSince(uint32_t dwStart)
{
    // Unsigned arithmetic survives a wrap: a start of 0xFFFFFF00 and a now of 0x100 give 0x200.
    return static_cast<uint32_t>(GetTickCount() - dwStart);
}

std::string SignalName(int nSignal)
{
    // sigabbrev_np gives "TERM" for SIGTERM, so the result is "SIGTERM". A number without a name
    // prints as "signal N".
    const char* pszAbbrev = sigabbrev_np(nSignal);
    return pszAbbrev ? std::string("SIG") + pszAbbrev : StringFormat("signal %d", nSignal);
}

void CloseFd(int& fd)
{
    // Setting -1 makes a second close harmless. Run also uses fdFromWorker < 0 to decide that a
    // worker is ready to reap.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

struct CWorkerPool::Worker
{
    struct Line
    {
        int nKind;
        std::time_t tWhen;
        std::string strText;
    };

    pid_t pid = -1;
    int fdToWorker = -1;
    int fdFromWorker = -1;  // -1 once the worker closed its end
    // When its output closed; Reap measures its grace period from here.
    uint32_t dwOutputEnded = 0;
    CRecordReader reader;
    // The file it holds, and what it told about it so far.
    std::optional<size_t> file;
    std::string strDestination;
    std::vector<Line> lines;
    // Counted against the -j budget by ThreadsForNextFile for as long as the file is held.
    uint32_t nThreads = 0;  // the encoder threads of its file
    uint64_t nDoneSamples = 0;
    double dDoneSeconds = 0.0;
    // The MP3 that the loudness record measured, passed on to the album handling with the
    // loudness.
    std::string strMeasuredMp3;
    std::optional<TrackLoudness> loudness;
    uint32_t dwLastNews = 0;     // when it last told something new about its file
    std::string strStallReason;  // why it was killed for a stall
    bool bRetiring = false;      // it ends after its file: a new worker takes the next
};

CWorkerPool::CWorkerPool(CTerminalLog& log, RunSummary& summary, std::vector<std::string> workerArguments, int nJobs,
                         bool bStopOnError, uint32_t nStallMs)
    : m_log(log), m_summary(summary), m_workerArguments(std::move(workerArguments)), m_nJobs(nJobs),
      m_bStopOnError(bStopOnError), m_nStallMs(nStallMs)
{
}

// SIGKILL, then waitpid, so no child outlives the pool or stays a zombie.
CWorkerPool::~CWorkerPool()
{
    // Run reaps every worker; this only guards an early exit.
    for (const auto& pWorker : m_workers) {
        ::kill(pWorker->pid, SIGKILL);
        ::waitpid(pWorker->pid, nullptr, 0);
        CloseFd(pWorker->fdToWorker);
        CloseFd(pWorker->fdFromWorker);
    }
}

bool CWorkerPool::StartWorker()
{
    int toWorker[2];
    int fromWorker[2];
    // O_CLOEXEC keeps these ends out of other workers. The dup2 actions give the child its ends as
    // stdin and stdout, and dup2 leaves those without close-on-exec.
    if (::pipe2(toWorker, O_CLOEXEC) != 0)
        return StartFailed(errno);
    if (::pipe2(fromWorker, O_CLOEXEC) != 0) {
        const int nError = errno;
        ::close(toWorker[0]);
        ::close(toWorker[1]);
        return StartFailed(nError);
    }
    std::vector<std::string> args{"kestrune-batch"};
    args.insert(args.end(), m_workerArguments.begin(), m_workerArguments.end());
    std::vector<char*> argv;
    // The char pointers point into args, which outlives the posix_spawn call.
    for (std::string& strArg : args)
        argv.push_back(strArg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toWorker[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromWorker[1], STDOUT_FILENO);
    pid_t pid = -1;
    // This very program, even when its file was renamed or replaced since.
    const int nError = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    // The parent closes the child's ends. Closing fdToWorker then gives the worker end of input,
    // and the worker's exit gives the parent end of output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toWorker[0]);
    ::close(fromWorker[1]);
    // On failure nothing was added to m_workers, so both remaining ends are closed here.
    if (nError != 0) {
        ::close(toWorker[1]);
        ::close(fromWorker[0]);
        return StartFailed(nError);
    }
    auto pWorker = std::make_unique<Worker>();
    pWorker->pid = pid;
    pWorker->fdToWorker = toWorker[1];
    pWorker->fdFromWorker = fromWorker[0];
    m_workers.push_back(std::move(pWorker));
    // A new worker is given its first file at once.
    HandOut(*m_workers.back());
    return true;
}

// For example, with -j 8, four workers, one busy on 2 threads and ten files left: the two other
// idle workers also start, so (8-2)/3 = 2 threads each.
uint32_t CWorkerPool::ThreadsForNextFile() const
{
    uint32_t nHeld = 0;
    size_t nBusy = 0;
    for (const auto& pWorker : m_workers)
        if (pWorker->file) {
            nHeld += pWorker->nThreads;
            ++nBusy;
        }
    const size_t nAlsoStarting =
        std::min(m_nWorkerCount - std::min(m_nWorkerCount, nBusy + 1), m_files.size() - m_nNext - 1);
    return ShareThreads(static_cast<uint32_t>(m_nJobs), nHeld, nAlsoStarting);
}

// The last file would leave cores idle once the others end: it waits for
// them when that finishes it sooner.
bool CWorkerPool::LastFileShouldWait(uint32_t nThreads) const
{
    // Only the very last file may wait.
    if (m_nNext + 1 != m_files.size())
        return false;
    std::vector<BusyFile> busy;
    for (const auto& pWorker : m_workers)
        if (pWorker->file)
            busy.push_back({m_files[*pWorker->file].totalSamples, pWorker->nDoneSamples});
    const std::optional<uint64_t> nBusyRemaining = LongestBusyRemaining(busy);
    // A busy file of unknown length means no wait is worth it, so the file starts now.
    return nBusyRemaining && BetterToWaitForBudget(*nBusyRemaining, m_files[m_nNext].totalSamples, nThreads,
                                                   static_cast<uint32_t>(m_nJobs));
}

bool CWorkerPool::StartFailed(int nError)
{
    // Kept for Run, which names this error for every file left when no worker could start.
    m_strStartFailure = std::strerror(nError);
    m_log.PrintLine(StringFormat("Cannot start a worker process: %s.", m_strStartFailure.c_str()), LOG_ERROR);
    return false;
}

void CWorkerPool::HandOut(Worker& worker)
{
    // No more work for this worker. Closing its input makes it exit, and Run then reaps it.
    if (m_bStopping || m_bHandOutEnded || worker.bRetiring || m_nNext >= m_files.size()) {
        CloseFd(worker.fdToWorker);  // the worker ends at the end of its input
        return;
    }
    const uint32_t nThreads = ThreadsForNextFile();
    // The input stays open and the worker stays idle, so the loop in Run offers the file again.
    if (LastFileShouldWait(nThreads))
        return;  // asked again at every pass of Run
    worker.nThreads = nThreads;
    const size_t nFile = m_nNext++;
    worker.file = nFile;
    // The stall timer counts from the hand-out. The threads record goes before the convert record
    // in a single write.
    worker.dwLastNews = GetTickCount();
    // A worker that is gone fails this file when its end is seen.
    WriteAll(worker.fdToWorker, EncodeRecord({kRecordThreads, std::to_string(worker.nThreads)}) +
                                    EncodeRecord(ConvertRequest(m_files[nFile].source)));
}

void CWorkerPool::ReadFrom(Worker& worker)
{
    char buffer[16384];
    const ssize_t nRead = ::read(worker.fdFromWorker, buffer, sizeof(buffer));
    // Nothing to read now; the next pass of Run tries again.
    if (nRead < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // End of output or a read error. The closed fd makes Run reap the worker, and dwOutputEnded
    // starts Reap's wait.
    if (nRead <= 0) {
        CloseFd(worker.fdFromWorker);
        worker.dwOutputEnded = GetTickCount();
        return;
    }
    worker.reader.Append(buffer, static_cast<size_t>(nRead));
    // Every complete record in the buffer is handled; a trailing partial record waits for the next
    // read.
    while (std::optional<WorkerRecord> record = worker.reader.Next())
        HandleRecord(worker, *record);
    if (worker.reader.Malformed())
        ::kill(worker.pid, SIGKILL);  // its file fails when its end is seen
}

void CWorkerPool::HandleRecord(Worker& worker, const std::vector<std::string>& record)
{
    // Records arriving while the worker holds no file are dropped.
    if (!worker.file || record.empty())
        return;
    // For example, "progress 5000" while 5000 samples are already counted does not reset the stall
    // timer.
    const std::string& strKind = record[0];
    // A progress record that counts nothing new is no sign of life for the file.
    if (strKind != kRecordProgress || (record.size() == 3 && record[1] != std::to_string(worker.nDoneSamples)))
        worker.dwLastNews = GetTickCount();
    if (strKind == kRecordRetire) {
        // HandOut sees this after the done record and closes the worker's input instead of giving
        // it another file.
        worker.bRetiring = true;
    } else if (strKind == kRecordLog && record.size() == 4) {
        // Lines are held back and printed together when the file ends, so parallel files do not
        // interleave in the log. They keep the worker's time stamps.
        worker.lines.push_back(
            {std::atoi(record[1].c_str()), static_cast<std::time_t>(std::atoll(record[2].c_str())), record[3]});
    } else if (strKind == kRecordDestination && record.size() == 2) {
        worker.strDestination = record[1];
    } else if (strKind == kRecordProgress && record.size() == 3) {
        // Malformed numbers parse as 0.
        worker.nDoneSamples = std::strtoull(record[1].c_str(), nullptr, 10);
        worker.dDoneSeconds = std::strtod(record[2].c_str(), nullptr);
    } else if (strKind == kRecordLoudness && record.size() == 3) {
        worker.strMeasuredMp3 = record[1];
        worker.loudness = TrackLoudnessFromText(record[2]);
    } else if (strKind == kRecordDone && record.size() == 2) {
        // "skipped" and "1" are checked; any other text counts as a failure.
        if (record[1] == kDoneSkipped)
            SkipFile(worker);
        else
            FinishFile(worker, record[1] == kDoneConverted, {});
        // The same worker is offered the next file straight away.
        HandOut(worker);
    }
}

void CWorkerPool::PrintLines(Worker& worker)
{
    for (const Worker::Line& line : worker.lines)
        m_log.PrintLine(line.strText, line.nKind, line.tWhen);
}

void CWorkerPool::SkipFile(Worker& worker)
{
    PrintLines(worker);
    // A skipped file's samples count as done, so the percentage still reaches 100.
    ++m_summary.skipped;
    if (m_pAlbums)
        m_pAlbums->TrackNotConverted(m_files[*worker.file].albumTrack);
    m_nDoneSamples += m_files[*worker.file].totalSamples;
    ++m_nFilesDone;
    ResetFile(worker);
}

void CWorkerPool::ResetFile(Worker& worker)
{
    worker.file.reset();
    worker.strDestination.clear();
    worker.lines.clear();
    worker.nThreads = 0;
    worker.nDoneSamples = 0;
    worker.dDoneSeconds = 0.0;
    worker.strMeasuredMp3.clear();
    worker.loudness.reset();
}

void CWorkerPool::FinishFile(Worker& worker, bool bConverted, const std::string& strDeathReason)
{
    // m_files is not resized during Run, so this reference stays valid.
    const PoolFile& file = m_files[*worker.file];
    PrintLines(worker);
    // A death reason is printed after the worker's own lines.
    if (!strDeathReason.empty())
        m_log.PrintLine(strDeathReason, LOG_ERROR);

    if (bConverted) {
        m_summary.converted.push_back(file.source.Label());
        // Only converted files add audio seconds to the run's final speed.
        m_dAudioSeconds += worker.dDoneSeconds;
    } else {
        // The MP3 of a file that did not finish is no MP3 at all.
        if (!worker.strDestination.empty())
            ::unlink(worker.strDestination.c_str());
        // While stopping, unfinished files count as stopped, not failed.
        if (m_bStopping) {
            m_summary.stopped.push_back(file.source.Label());
        } else {
            // The first error line names the cause; the status line only repeats the failure.
            const auto itCause = std::find_if(worker.lines.begin(), worker.lines.end(), [](const Worker::Line& line) {
                return line.nKind == LOG_ERROR && line.strText != kStatusErrorLine;
            });
            std::string strReason = strDeathReason;
            if (strReason.empty())
                strReason = itCause != worker.lines.end() ? itCause->strText : "conversion failed";
            m_summary.Fail(file.source.Label(), strReason);
            // With stop-on-error, the first failure ends hand-out. Files still running are allowed
            // to finish.
            m_bHandOutEnded = m_bHandOutEnded || m_bStopOnError;
        }
    }
    if (m_pAlbums) {
        // A track counts as converted for the album only with a loudness record. A converted track
        // without one is reported as not converted.
        if (bConverted && worker.loudness)
            m_pAlbums->TrackConverted(file.albumTrack, worker.strMeasuredMp3, *worker.loudness);
        else
            m_pAlbums->TrackNotConverted(file.albumTrack);
    }
    // Every finished file, whatever its outcome, adds its full length to the done total.
    m_nDoneSamples += file.totalSamples;
    ++m_nFilesDone;
    ResetFile(worker);
}

bool CWorkerPool::Reap(Worker& worker)
{
    int nStatus = 0;
    // Not exited yet. It stays in the list and is checked again next pass.
    if (::waitpid(worker.pid, &nStatus, WNOHANG) != worker.pid) {
        // Its output ended but it lingers: it gets the same bounded wait as a stopped worker.
        if (MsSince(worker.dwOutputEnded) > kStopWaitMs)
            ::kill(worker.pid, SIGKILL);
        return false;
    }
    // Once the worker has exited, its input is closed if HandOut has not already done so.
    CloseFd(worker.fdToWorker);
    // Still holding a file means no done record came. The reason is a stall first, then the
    // signal, then the exit status. A stall kill is reported as a stall, not as SIGKILL.
    if (worker.file) {
        const std::string strPath = m_files[*worker.file].source.Label();
        std::string strReason = worker.strStallReason;
        if (strReason.empty() && WIFSIGNALED(nStatus))
            strReason = StringFormat("The worker converting %s was ended by signal %s.", strPath.c_str(),
                                     SignalName(WTERMSIG(nStatus)).c_str());
        else if (strReason.empty())
            strReason =
                StringFormat("The worker converting %s ended with status %d.", strPath.c_str(), WEXITSTATUS(nStatus));
        FinishFile(worker, false, strReason);
    }
    return true;
}

void CWorkerPool::BeginStop()
{
    // Workers get end of input and SIGTERM. Run sends SIGKILL to any still alive after
    // kStopWaitMs.
    m_bStopping = true;
    m_dwStopStart = GetTickCount();
    for (const auto& pWorker : m_workers) {
        CloseFd(pWorker->fdToWorker);
        ::kill(pWorker->pid, SIGTERM);
    }
}

void CWorkerPool::StopStalledWorkers()
{
    for (const auto& pWorker : m_workers) {
        Worker& worker = *pWorker;
        // Idle workers, workers already killed for a stall and workers heard from recently are
        // skipped. The reason check keeps the kill from repeating every pass.
        if (!worker.file || !worker.strStallReason.empty() || MsSince(worker.dwLastNews) <= m_nStallMs)
            continue;
        // Killed, not asked: a worker this silent may not hear a request either.
        worker.strStallReason = StringFormat("The worker converting %s made no progress for %u s and was stopped.",
                                             m_files[*worker.file].source.Label().c_str(), m_nStallMs / 1000);
        ::kill(worker.pid, SIGKILL);
    }
}

void CWorkerPool::ShowProgress()
{
    if (MsSince(m_dwLastProgress) < kProgressPeriodMs)
        return;
    m_dwLastProgress = GetTickCount();
    uint64_t nDone = m_nDoneSamples;
    double dAudioSeconds = m_dAudioSeconds;
    for (const auto& pWorker : m_workers)
        if (pWorker->file) {
            // The min keeps a worker's count within its file's length. The total is finished
            // files' lengths plus each busy file's progress.
            nDone += std::min(pWorker->nDoneSamples, m_files[*pWorker->file].totalSamples);
            dAudioSeconds += pWorker->dDoneSeconds;
        }
    // 3,000,000 of 12,000,000 samples gives 25%. With a total of 0 the percentage stays 0.
    const float fPercent =
        m_nTotalSamples > 0 ? static_cast<float>(100.0 * static_cast<double>(nDone) / m_nTotalSamples) : 0.0f;
    const double dElapsed = MsSince(m_dwStart) / 1000.0;
    m_log.ShowProgress(StringFormat("files %zu/%zu  batch %s  speed%s  elapsed %s  remaining %s", m_nFilesDone,
                                    m_files.size(), FormatPercent(fPercent).c_str(),
                                    FormatSpeed(dAudioSeconds, dElapsed).c_str(), FormatHms(dElapsed).c_str(),
                                    FormatHms(RemainingSeconds(dElapsed, fPercent)).c_str()));
}

void CWorkerPool::Run(std::vector<PoolFile> files, const volatile std::sig_atomic_t& bInterrupted)
{
    m_files = std::move(files);
    for (const PoolFile& file : m_files)
        m_nTotalSamples += file.totalSamples;
    m_dwStart = GetTickCount();
    // -j 8 with 3 files starts 3 workers. A worker that fails to start is simply not added.
    m_nWorkerCount = std::min(static_cast<size_t>(m_nJobs), m_files.size());
    for (size_t i = 0; i < m_nWorkerCount; ++i)
        StartWorker();

    // The loop ends only when every worker has been reaped.
    while (!m_workers.empty()) {
        if (bInterrupted && !m_bStopping)
            BeginStop();
        // The kill is sent once, after the stop grace period.
        if (m_bStopping && !m_bKilled && MsSince(m_dwStopStart) > kStopWaitMs) {
            m_bKilled = true;
            for (const auto& pWorker : m_workers)
                ::kill(pWorker->pid, SIGKILL);
        }
        // Only open outputs are polled. The list is rebuilt every pass because workers come and
        // go.
        std::vector<pollfd> fds;
        std::vector<Worker*> readers;
        for (const auto& pWorker : m_workers)
            if (pWorker->fdFromWorker >= 0) {
                fds.push_back({pWorker->fdFromWorker, POLLIN, 0});
                readers.push_back(pWorker.get());
            }
        // On a timeout or a poll error nothing is read this pass.
        if (::poll(fds.data(), fds.size(), kPollMs) > 0)
            for (size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents != 0)
                    ReadFrom(*readers[i]);

        // The reaped count drives the replacements below: one new worker per worker reaped this
        // pass, retired ones included.
        const size_t nBefore = m_workers.size();
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            // Only a worker whose output ended can be reaped. It is removed once waitpid confirms
            // its exit.
            if ((*it)->fdFromWorker < 0 && Reap(**it))
                it = m_workers.erase(it);
            else
                ++it;
        }
        if (!m_bStopping)
            StopStalledWorkers();
        // Idle workers with open input are offered the next file again. This is where a last file
        // held back by LastFileShouldWait starts.
        for (const auto& pWorker : m_workers)
            if (!pWorker->file && pWorker->fdToWorker >= 0 && !m_bStopping)
                HandOut(*pWorker);
        // A worker that died takes only its file along: another takes its place.
        for (size_t i = m_workers.size(); i < nBefore && !m_bStopping && !m_bHandOutEnded && m_nNext < m_files.size();
             ++i)
            StartWorker();
        ShowProgress();
    }
    // The progress line is cleared so the summary prints on a clean row.
    m_log.ClearProgress();

    // Files no worker took: the run was interrupted, handing out stopped at a
    // failure, or no worker could start.
    for (; m_nNext < m_files.size(); ++m_nNext) {
        // After a stop, any file left over is "not started". Otherwise a file can only be left
        // over because no worker started, so it fails with that error.
        if (m_bStopping || m_bHandOutEnded)
            m_summary.notStarted.push_back(m_files[m_nNext].source.Label());
        else
            m_summary.Fail(m_files[m_nNext].source.Label(), "no worker process could be started: " + m_strStartFailure);
    }
}
