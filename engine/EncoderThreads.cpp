// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/EncoderThreads.h"

#include <atomic>

#include "platform/CpuCount.h"

namespace {

// Stays 0 until a count is set, and EncoderThreads reads 0 as "use the usable CPU count" instead
// of storing that count here.
std::atomic<uint32_t> g_nEncoderThreads{0};

}  // namespace

void SetEncoderThreads(uint32_t nThreads)
{
    g_nEncoderThreads.store(nThreads, std::memory_order_release);
}

uint32_t EncoderThreads()
{
    const uint32_t nThreads = g_nEncoderThreads.load(std::memory_order_acquire);
    // A stored count wins, so after SetEncoderThreads(4) this gives 4; a 0 is resolved again on
    // every call, so no CPU count is cached.
    return nThreads > 0 ? nThreads : static_cast<uint32_t>(UsableCpuCount());
}
