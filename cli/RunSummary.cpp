// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RunSummary.h"

#include "batch/ProgressText.h"
#include "cli/TerminalLog.h"
#include "engine/ConvRunState.h"
#include "platform/Format.h"

void PrintSummary(CTerminalLog& log, const RunSummary& summary, double dSeconds, double dAudioSeconds)
{
    // A rule of 99 dashes separates the summary from the log lines above it.
    log.PrintLine(std::string(99, '-'), LOG_INFO);
    std::string strCounts =
        StringFormat("Converted %d, skipped %d, failed %d", static_cast<int>(summary.converted.size()), summary.skipped,
                     static_cast<int>(summary.failed.size()));
    // The stopped count appears only after an interrupt, because only a stopping pool fills that
    // list.
    if (summary.interrupted)
        strCounts += StringFormat(", stopped %d", static_cast<int>(summary.stopped.size()));
    // The reason in brackets depends on the interrupt flag: left-over files come either from an
    // interrupt or from stopping at the first failure.
    if (!summary.notStarted.empty())
        strCounts += StringFormat(", not started %d (%s)", static_cast<int>(summary.notStarted.size()),
                                  summary.interrupted ? "interrupted" : "stopped at the first failure");
    // The counts line is an error as soon as one file failed or the run was interrupted. For
    // example, "Converted 3, skipped 0, failed 1." prints as an error.
    log.PrintLine(strCounts + ".", summary.failed.empty() && !summary.interrupted ? LOG_INFO : LOG_ERROR);
    // Converted files are listed one by one only after an interrupt. A complete run gives just
    // their count.
    if (summary.interrupted)
        for (const std::string& strPath : summary.converted)
            log.PrintLine(StringFormat("Converted: %s", strPath.c_str()), LOG_INFO);
    for (const RunSummary::Failure& failure : summary.failed)
        log.PrintLine(StringFormat("Failed: %s: %s", failure.path.c_str(), failure.reason.c_str()), LOG_ERROR);
    for (const std::string& strPath : summary.stopped)
        log.PrintLine(StringFormat("Stopped: %s", strPath.c_str()), LOG_WARNING);
    for (const std::string& strPath : summary.notStarted)
        log.PrintLine(StringFormat("Not started: %s", strPath.c_str()), LOG_WARNING);
    // The speed compares seconds of audio with seconds of wall time across the whole run.
    log.PrintLine(StringFormat("Total time elapsed %.2f secs, overall speed %.2fx.", dSeconds,
                               SpeedRatio(dAudioSeconds, dSeconds)),
                  LOG_INFO);
}
