// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// How kestrune-batch shares its -j budget of threads between the files it
// converts at once: files at once times the threads of each never exceed it.

// Threads for a file handed out now: what the budget leaves after the files
// being converted, shared with the other files handed out at the same
// moment (nAlsoStarting). At least 1.
uint32_t ShareThreads(uint32_t nBudget, uint32_t nHeld, size_t nAlsoStarting);

// Whether the last file should wait for the budget rather than start now on
// nThreadsNow threads: true when the files still being converted end so
// soon that it finishes earlier with every thread after them. Work counts
// samples; nBusyRemaining is what the longest of those files has left.
bool BetterToWaitForBudget(uint64_t nBusyRemaining, uint64_t nFileSamples, uint32_t nThreadsNow, uint32_t nBudget);

// A file being converted: its samples in all (0 when its length is unknown)
// and those done.
struct BusyFile
{
    uint64_t totalSamples = 0;
    uint64_t doneSamples = 0;
};

// What the longest of the busy files has left, for BetterToWaitForBudget;
// nullopt when one is of unknown length, as that may run for hours.
std::optional<uint64_t> LongestBusyRemaining(const std::vector<BusyFile>& busy);
