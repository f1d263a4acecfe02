// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/WorkerProcess.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sys/prctl.h>
#include <unistd.h>

#include "batch/BatchRunner.h"
#include "cli/AlbumSources.h"
#include "cli/SourceProbe.h"
#include "cli/UserSettings.h"
#include "cli/WorkerChannel.h"
#include "engine/EncoderThreads.h"
#include "engine/SampleRingScope.h"
#include "filelist/TaskMaker.h"
#include "resources/Resource.h"

namespace {

constexpr int kExitStopped = 130;

volatile std::sig_atomic_t g_bStop = 0;
std::atomic<std::atomic<int32_t>*> g_pbRunning{nullptr};

void OnStop(int)
{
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

    // True when the file was converted.
    bool Run()
    {
        RunWithMessageQueue([this](CMessage& msg) { HandleMessage(msg); });
        return m_bFinished;
    }

    // The destination is claimed by now: the parent removes it should this process die.
    void SetDlgItemText(int nId, const std::string& strText) override
    {
        if (nId == IDC_DESTINATION)
            m_writer.Write({kRecordDestination, strText});
    }

protected:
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

bool ConvertFile(const SourceFile& source, CRecordWriter& writer)
{
    std::string strReason;
    const std::optional<FileListEntry> entry = ProbeSource(source.path, strReason);
    if (!entry) {
        writer.Write({kRecordLog, std::to_string(LOG_ERROR), std::to_string(std::time(nullptr)), strReason});
        return false;
    }
    CWorkerBatch batch(writer);
    AddConversionTask(batch, MakeSourceTask(source, *entry));
    g_pbRunning.store(&batch.m_bRunning, std::memory_order_release);
    bool bConverted = false;
    if (!g_bStop)
        bConverted = batch.Run();
    g_pbRunning.store(nullptr, std::memory_order_release);
    return bConverted;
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
        const bool bConverted = ConvertFile(*source, writer);
        if (!writer.Write({kRecordDone, bConverted ? "1" : "0"}))
            break;
    }
    return g_bStop ? kExitStopped : 0;
}
