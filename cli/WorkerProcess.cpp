// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/WorkerProcess.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <unistd.h>

#include "batch/BatchRunner.h"
#include "batch/NameClaim.h"
#include "cli/AlbumSources.h"
#include "cli/SourceProbe.h"
#include "cli/UserSettings.h"
#include "cli/WorkerChannel.h"
#include "engine/EncoderThreads.h"
#include "engine/SampleRingScope.h"
#include "filelist/TaskMaker.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "settings/ConversionSettings.h"

namespace {

constexpr int kExitStopped = 130;
// The worker gave up on a file whose stage thread never ended.
constexpr int kExitStuck = 3;
// A worker told to stop is gone this many seconds later, even when one of its
// threads is stuck: the alarm's default action ends the process.
constexpr unsigned int kStopBoundSeconds = 10;

volatile std::sig_atomic_t g_bStop = 0;
std::atomic<std::atomic<int32_t>*> g_pbRunning{nullptr};

void OnStop(int)
{
    if (!g_bStop)
        ::alarm(kStopBoundSeconds);
    g_bStop = 1;
    if (std::atomic<int32_t>* pbRunning = g_pbRunning.load(std::memory_order_acquire))
        pbRunning->store(0, std::memory_order_release);  // lock-free: safe in a handler
}

void InstallStopHandler()
{
    // Ctrl+C and a hang-up reach the whole process group; the parent decides and sends SIGTERM.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    struct sigaction action
    {
    };
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);  // no SA_RESTART: a waiting read returns
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

// One file's batch runner whose display is the parent, at the other end of a pipe.
class CWorkerBatch : public CBatchRunner
{
public:
    explicit CWorkerBatch(CRecordWriter& writer) : m_writer(writer) { m_dwStartPauseMs = 0; }

    // What became of the file: kDoneConverted, kDoneSkipped or kDoneFailed.
    const char* Run()
    {
        RunWithMessageQueue([this](CMessage& msg) { HandleMessage(msg); });
        if (m_nSkipped > 0)
            return kDoneSkipped;
        return m_bFinished ? kDoneConverted : kDoneFailed;
    }

protected:
    // The parent removes it should this process die before it is published.
    void OnPendingFile(const std::string& strPath) override { m_writer.Write({kRecordDestination, strPath}); }

    // Albums are the parent's: it pools the blocks of their tracks.
    void TrackDone(size_t, const std::string& strMp3, const std::optional<TrackLoudness>& loudness) override
    {
        if (loudness)
            m_writer.Write({kRecordLoudness, strMp3, TrackLoudnessToText(*loudness)});
    }

private:
    void HandleMessage(CMessage& msg)
    {
        switch (msg.Id()) {
        case WM_CONV_LOG:
            if (const auto* pLine = msg.Payload<CLogPayload>())
                m_writer.Write(
                    {kRecordLog, std::to_string(pLine->nKind), std::to_string(std::time(nullptr)), pLine->strText});
            break;
        case WM_CONV_PROGRESS:
            m_writer.Write({kRecordProgress, std::to_string(m_nCurrentDone.load(std::memory_order_acquire)),
                            std::to_string(m_fCurrentSeconds.load(std::memory_order_acquire))});
            break;
        case WM_CONV_FINISHED: m_bFinished = true; break;
        default: break;
        }
    }

    CRecordWriter& m_writer;
    bool m_bFinished = false;
};

void WriteLog(CRecordWriter& writer, int nKind, const std::string& strText)
{
    writer.Write({kRecordLog, std::to_string(nKind), std::to_string(std::time(nullptr)), strText});
}

// With --skip-existing, the file is held for the whole conversion so that
// another run skips it; nullopt when the file may go on.
std::optional<const char*> ClaimForSkipping(const SourceFile& source, std::unique_ptr<CNameClaim>& pClaim,
                                            CRecordWriter& writer)
{
    // The claim lives beside the MP3, so its folder comes first.
    const std::string strFolder = source.destination.substr(0, source.destination.rfind('/'));
    if (!IsDirectory(strFolder))
        CreateFolderPath(strFolder);
    std::string strReason;
    switch (CNameClaim::Take(source.destination, pClaim, strReason)) {
    case CNameClaim::Outcome::Held: return std::nullopt;
    case CNameClaim::Outcome::HeldElsewhere:
        WriteLog(writer, LOG_INFO,
                 StringFormat("Skipped %s: another run is converting it to %s.", source.Label().c_str(),
                              source.destination.c_str()));
        return kDoneSkipped;
    case CNameClaim::Outcome::Failed: break;
    }
    WriteLog(writer, LOG_ERROR,
             StringFormat("Cannot claim %s for %s: %s.", source.destination.c_str(), source.Label().c_str(),
                          strReason.c_str()));
    return kDoneFailed;
}

// Reports what became of the file; a worker that cannot go on ends here.
void ConvertFile(const SourceFile& source, const CliOptions& options, CRecordWriter& writer)
{
    std::string strReason;
    const std::optional<FileListEntry> entry = ProbeSource(source.path, strReason);
    if (!entry) {
        WriteLog(writer, LOG_ERROR, strReason);
        writer.Write({kRecordDone, kDoneFailed});
        return;
    }
    std::unique_ptr<CNameClaim> pClaim;
    if (options.skipExisting)
        if (const std::optional<const char*> outcome = ClaimForSkipping(source, pClaim, writer)) {
            writer.Write({kRecordDone, *outcome});
            return;
        }
    CWorkerBatch batch(writer);
    batch.m_bSkipTakenNames = options.skipExisting;
    AddConversionTask(batch, MakeSourceTask(source, *entry));
    g_pbRunning.store(&batch.m_bRunning, std::memory_order_release);
    const char* pszDone = kDoneFailed;
    if (!g_bStop)
        pszDone = batch.Run();
    g_pbRunning.store(nullptr, std::memory_order_release);
    // A stage thread that never ended still uses this process's rings, and
    // the runner would wait for it: only a new process goes on cleanly.
    const bool bStuck = batch.HasLingeringStages();
    if (bStuck)
        writer.Write({kRecordRetire});
    writer.Write({kRecordDone, pszDone});
    if (bStuck)
        ::_exit(kExitStuck);
}

}  // namespace

int RunWorker(const CliOptions& options)
{
    InstallStopHandler();
    ApplyUserSettings(options);
    // Each file's batch waits for its stage threads as it goes, so none is
    // left when the rings go.
    const CSampleRingScope sampleRings;

    CRecordReader reader;
    CRecordWriter writer(STDOUT_FILENO);
    while (!g_bStop) {
        const std::optional<WorkerRecord> request = reader.ReadFrom(STDIN_FILENO, &g_bStop);
        if (!request)
            break;
        if (request->size() == 2 && (*request)[0] == kRecordThreads) {
            SetEncoderThreads(static_cast<uint32_t>(std::strtoul((*request)[1].c_str(), nullptr, 10)));
            continue;
        }
        const std::optional<SourceFile> source = SourceFromRequest(*request);
        if (!source)
            return 1;
        try {
            ConvertFile(*source, options, writer);
        } catch (const std::exception& e) {
            // No thread could be started, or memory ran out: the file fails
            // with the cause, and a fresh worker takes the next one.
            const std::string strCause = ResourceFailureCause(e);
            WriteLog(writer, LOG_ERROR,
                     StringFormat("Cannot convert %s: %s.", source->Label().c_str(),
                                  strCause.empty() ? e.what() : strCause.c_str()));
            writer.Write({kRecordRetire});
            writer.Write({kRecordDone, kDoneFailed});
            ::_exit(kExitStuck);
        }
    }
    return g_bStop ? kExitStopped : 0;
}
