// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ThreadCount.h"

#include <chrono>
#include <filesystem>
#include <thread>

size_t ThreadCount()
{
    // ThreadSanitizer starts a helper thread of its own with the first
    // thread; one started here first keeps it out of any difference.
    static const bool s_bWarm = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)s_bWarm;
    size_t nCount = 0;
    // Each entry of /proc/self/task is one thread of this process.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++nCount;
    return nCount;
}

bool WaitForThreadCount(size_t nThreads, unsigned nMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMilliseconds);
    // Polls every millisecond; the deadline is looked at only after a mismatch, so a count that
    // already matches returns true even with nMilliseconds 0.
    while (ThreadCount() != nThreads) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

size_t SettledThreadCount()
{
    size_t nCount = ThreadCount();
    auto since = std::chrono::steady_clock::now();
    // The 50 ms window restarts at every change, so the result is a count that stayed the same for
    // 50 ms in a row; a count that keeps changing keeps this looping.
    while (std::chrono::steady_clock::now() - since < std::chrono::milliseconds(50)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (const size_t n = ThreadCount(); n != nCount) {
            nCount = n;
            since = std::chrono::steady_clock::now();
        }
    }
    return nCount;
}
