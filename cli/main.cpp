// SPDX-License-Identifier: GPL-3.0-or-later
// kestrune-batch: converts FLAC files and folders of them into MP3 files from
// a terminal, with the same probe, task making, batch runner and engine as the
// windowed program. The conversions run in worker processes of this program,
// started in worker mode, so several files are converted at once.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "KestruneVersion.h"
#include "batch/AlbumGain.h"
#include "cli/AlbumSources.h"
#include "cli/CliOptions.h"
#include "cli/DuplicateFilter.h"
#include "cli/RunSummary.h"
#include "cli/Shard.h"
#include "cli/SourceProbe.h"
#include "cli/TerminalLog.h"
#include "cli/UserSettings.h"
#include "cli/WorkerPool.h"
#include "cli/WorkerProcess.h"
#include "engine/ConvRunState.h"
#include "platform/CpuCount.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/Tick.h"
#include "settings/ConversionSettings.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// A run stopped by a signal exits as a shell reports a process the signal ended.
constexpr int kExitBySignal = 128;

volatile std::sig_atomic_t g_bInterrupted = 0;
volatile std::sig_atomic_t g_nInterruptSignal = 0;

void OnInterrupt(int nSignal)
{
    if (!g_bInterrupted)
        g_nInterruptSignal = nSignal;
    g_bInterrupted = 1;
}

void InstallInterruptHandler()
{
    struct sigaction action
    {
    };
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);  // a closed terminal stops as cleanly as Ctrl+C
    // A worker that died shows as the end of its output, not as a signal here.
    std::signal(SIGPIPE, SIG_IGN);
}

// The files to convert: collected, kept to this run's shard, freed of
// duplicates, album images split into their tracks, checked against
// --skip-existing and probed, in path order. What is skipped or refused is
// logged and counted.
// Every file found is a track of albums, numbered in path order, and one
// skipped or refused is a track missing from its album.
std::vector<PoolFile> GatherFiles(const CliOptions& options, CTerminalLog& log, RunSummary& summary, CAlbumGain& albums)
{
    std::vector<SourceFile> collected = CollectSources(
        options.files, g_settings.outputFolder, [&](const std::string& strFolder, const std::string& strReason) {
            log.PrintLine(StringFormat("Cannot read folder %s: %s.", strFolder.c_str(), strReason.c_str()), LOG_ERROR);
            summary.Fail(strFolder, strReason);
        });
    if (options.shard) {
        const size_t nAll = collected.size();
        std::erase_if(collected, [&](const SourceFile& source) {
            return ShardOf(source.relative, options.shard->count) != options.shard->index;
        });
        log.PrintLine(StringFormat("Shard %d/%d: %zu of %zu files.", options.shard->index, options.shard->count,
                                   collected.size(), nAll),
                      LOG_INFO);
        if (g_settings.replayGain)
            log.PrintLine("Album ReplayGain values are not written for folder albums with --shard: their tracks may "
                          "be in other shards.",
                          LOG_WARNING);
    }
    CDuplicateFilter duplicates;
    std::erase_if(collected, [&](const SourceFile& source) {
        const std::optional<std::string> strEarlier = duplicates.EarlierName(source.path);
        if (strEarlier) {
            log.PrintLine(StringFormat("Skipped %s: the same file as %s.", source.path.c_str(), strEarlier->c_str()),
                          LOG_INFO);
            ++summary.skipped;
        }
        return strEarlier.has_value();
    });
    // Album images become their tracks here, so each track is a file of its own from now on.
    const std::vector<SourceFile> sources =
        ExpandSources(collected, options, g_settings.outputFolder,
                      [&](const std::string& strWarning) { log.PrintLine(strWarning, LOG_WARNING); });
    // A shard may hold only some files of a folder, but every track of an image, as they share its path.
    for (const SourceFile& source : sources) {
        const bool bAlbumKnown = g_settings.replayGain && (source.track || !options.shard);
        albums.AddTrack(source.path, bAlbumKnown
                                         ? AlbumTitleOf(source.path, source.track ? source.track->tags : TrackTags{})
                                         : std::string());
    }
    std::vector<PoolFile> files;
    size_t i = 0;
    for (; i < sources.size() && !g_bInterrupted; ++i) {
        const SourceFile& source = sources[i];
        if (options.skipExisting && PathExists(source.destination)) {
            albums.TrackNotConverted(i);
            log.PrintLine(StringFormat("Skipped %s: %s exists.", source.Label().c_str(), source.destination.c_str()),
                          LOG_INFO);
            ++summary.skipped;
            continue;
        }
        std::string strReason;
        const std::optional<FileListEntry> entry = ProbeSource(source.path, strReason);
        if (!entry) {
            albums.TrackNotConverted(i);
            log.PrintLine(strReason + " Skipped.", LOG_ERROR);
            summary.Fail(source.Label(), strReason);
            if (options.stopOnError) {
                // Nothing was converted yet: every other file is left.
                for (const PoolFile& file : files)
                    summary.notStarted.push_back(file.source.Label());
                for (size_t j = i + 1; j < sources.size(); ++j)
                    summary.notStarted.push_back(sources[j].Label());
                return {};
            }
            continue;
        }
        files.push_back({source, MakeSourceTask(source, *entry).m_nTotalSamples, i});
    }
    // Left unprobed by an interrupt.
    for (; i < sources.size(); ++i)
        summary.notStarted.push_back(sources[i].Label());
    return files;
}

// Reports a log that could not be written; the exit status tells it too.
int WithOutputChecked(int nStatus, int nWriteError)
{
    if (nWriteError == 0 && std::fflush(stdout) != 0)
        nWriteError = errno;
    if (nWriteError == 0 && std::ferror(stdout))
        nWriteError = EIO;
    if (nWriteError == 0)
        return nStatus;
    std::fprintf(stderr, "kestrune-batch: cannot write to standard output: %s\n", std::strerror(nWriteError));
    return nStatus == 0 ? kExitFailed : nStatus;
}

}  // namespace

int main(int argc, char** argv)
{
    const CliParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kestrune-batch: %s (see --help)\n", parsed.error.c_str());
        return kExitUsage;
    }
    const CliOptions& options = parsed.options;
    if (options.workerMode)
        return RunWorker(options);
    if (options.showHelp) {
        // The paths the run would use: the settings file and, without -o, its output folder.
        ApplyUserSettings(CliOptions());
        std::fputs(UsageText(SettingsFilePath(), g_settings.outputFolder).c_str(), stdout);
        return WithOutputChecked(0, 0);
    }
    if (options.showVersion) {
        std::printf("kestrune-batch %s\n", kKestruneVersion);
        return WithOutputChecked(0, 0);
    }

    InstallInterruptHandler();
    ApplyUserSettings(options);
    CTerminalLog log(stdout,
                     TerminalStyleFor(::isatty(STDOUT_FILENO) != 0, std::getenv("TERM"), std::getenv("NO_COLOR")));
    RunSummary summary;
    const uint32_t dwStart = GetTickCount();
    CAlbumGain albums([&log](int nKind, const std::string& strLine) { log.PrintLine(strLine, nKind); });
    std::vector<PoolFile> files = GatherFiles(options, log, summary, albums);

    const int nJobs = options.jobs.value_or(UsableCpuCount());
    // Longest first, so a long file started last does not keep one worker busy alone.
    if (nJobs > 1)
        std::stable_sort(files.begin(), files.end(),
                         [](const PoolFile& a, const PoolFile& b) { return a.totalSamples > b.totalSamples; });
    CWorkerPool pool(log, summary, WorkerArguments(options), nJobs, options.stopOnError,
                     static_cast<uint32_t>(options.stallSeconds) * 1000u);
    pool.SetAlbums(albums);
    if (!g_bInterrupted)
        pool.Run(std::move(files), g_bInterrupted);
    else
        for (const PoolFile& file : files)
            summary.notStarted.push_back(file.source.Label());
    albums.EndBatch();
    summary.interrupted = g_bInterrupted != 0;
    if (summary.interrupted)
        log.PrintLine("Interrupted: conversion cancelled.", LOG_ERROR);
    PrintSummary(log, summary, static_cast<uint32_t>(GetTickCount() - dwStart) / 1000.0, pool.AudioSeconds());
    int nStatus = summary.failed.empty() && summary.notStarted.empty() ? 0 : kExitFailed;
    if (summary.interrupted)
        nStatus = kExitBySignal + g_nInterruptSignal;
    return WithOutputChecked(nStatus, log.WriteError());
}
