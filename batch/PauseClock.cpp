// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/PauseClock.h"

namespace {

// Set while a pause runs; clear otherwise.
constexpr uint64_t kPausedBit = uint64_t{1} << 63;
// Pause starts keep only 31 bits so they fit beside the flag, and pause lengths are taken modulo
// 2^31.
constexpr uint32_t kStartMask = 0x7FFFFFFFu;

uint32_t EndedPauses(uint64_t nState)
{
    return static_cast<uint32_t>(nState);
}

uint32_t RunningPause(uint64_t nState, uint32_t dwNow)
{
    if ((nState & kPausedBit) == 0)
        return 0;
    const auto dwStart = static_cast<uint32_t>(nState >> 32) & kStartMask;
    // Subtracting in 32 bits and masking handles a wrapped tick: a pause begun at 0x80000005 is
    // stored as 5, and at 0x80000009 the result is 4.
    return (dwNow - dwStart) & kStartMask;
}

}  // namespace

void CPauseClock::Pause(uint32_t dwNow)
{
    const uint64_t nState = m_nState.load(std::memory_order_acquire);
    if (nState & kPausedBit)
        return;
    // The ended total stays in the low half while the flag and start are written together, so a
    // reader sees either the old state or the new one.
    m_nState.store(kPausedBit | (uint64_t{dwNow & kStartMask} << 32) | EndedPauses(nState), std::memory_order_release);
}

void CPauseClock::Resume(uint32_t dwNow)
{
    const uint64_t nState = m_nState.load(std::memory_order_acquire);
    if ((nState & kPausedBit) == 0)
        return;
    // Folds the running pause into the ended total and clears the flag and start in the same
    // store; the total wraps at 2^32 like the tick.
    m_nState.store(static_cast<uint32_t>(EndedPauses(nState) + RunningPause(nState, dwNow)), std::memory_order_release);
}

uint32_t CPauseClock::Tick(uint32_t dwNow) const
{
    const uint64_t nState = m_nState.load(std::memory_order_acquire);
    // Unsigned arithmetic lets wraps cancel out. Example: now 10000, 3000 ms of ended pauses and a
    // pause running for 500 give 6500.
    return dwNow - EndedPauses(nState) - RunningPause(nState, dwNow);
}
