// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ThreadBudget.h"

#include <algorithm>

namespace {

// A split file's speed per thread against one stream's: warm-up frames, and
// decoding and effects that stay on their own threads.
constexpr double kSplitEfficiency = 0.8;

}  // namespace

uint32_t ShareThreads(uint32_t nBudget, uint32_t nHeld, size_t nAlsoStarting)
{
    const uint32_t nFree = nBudget > nHeld ? nBudget - nHeld : 0;
    return std::max<uint32_t>(1, static_cast<uint32_t>(nFree / (nAlsoStarting + 1)));
}

bool BetterToWaitForBudget(uint64_t nBusyRemaining, uint64_t nFileSamples, uint32_t nThreadsNow, uint32_t nBudget)
{
    // All threads free: nothing is busy.
    if (nThreadsNow >= nBudget)
        return false;
    const auto dFile = static_cast<double>(nFileSamples);
    const auto dBusy = static_cast<double>(nBusyRemaining);
    const double dStartNow = std::max(dBusy, nThreadsNow == 1 ? dFile : dFile / (nThreadsNow * kSplitEfficiency));
    const double dAfterWaiting = dBusy + dFile / (nBudget * kSplitEfficiency);
    return dAfterWaiting < dStartNow;
}

std::optional<uint64_t> LongestBusyRemaining(const std::vector<BusyFile>& busy)
{
    uint64_t nLongest = 0;
    for (const BusyFile& file : busy) {
        if (file.totalSamples == 0)
            return std::nullopt;
        nLongest = std::max(nLongest, file.totalSamples - std::min(file.totalSamples, file.doneSamples));
    }
    return nLongest;
}
