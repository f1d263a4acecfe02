// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

class CTerminalLog;

// What became of a run's files, for its closing lines and exit status.
struct RunSummary
{
    struct Failure
    {
        std::string path;
        std::string reason;
    };
    std::vector<std::string> converted;
    int skipped = 0;
    std::vector<std::string> notStarted;  // left when the run stopped at a failure or was interrupted
    std::vector<Failure> failed;
    // An interrupted run names every file converted and every file whose
    // conversion it stopped, so the user knows where it ended.
    bool interrupted = false;
    std::vector<std::string> stopped;

    void Fail(std::string strPath, std::string strReason)
    {
        failed.push_back({std::move(strPath), std::move(strReason)});
    }
};

// Prints the counts, each failed file with its reason, the files not started
// (after an interrupt also those converted and stopped), and the run's time
// and speed (seconds of audio per second).
void PrintSummary(CTerminalLog& log, const RunSummary& summary, double dSeconds, double dAudioSeconds);
