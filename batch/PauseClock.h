// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <atomic>
#include <cstdint>

// A tick count that stands still while a batch is paused, so elapsed times
// and speeds count only the time spent converting. The display pauses and
// resumes; the batch thread and the display read it: the whole state is one
// atomic word.
class CPauseClock
{
public:
    // Repeated calls in the same state change nothing.
    void Pause(uint32_t dwNow);
    void Resume(uint32_t dwNow);

    // dwNow less every millisecond spent paused, the running pause included.
    uint32_t Tick(uint32_t dwNow) const;

private:
    // Bits 0-31: milliseconds of the pauses that have ended; bits 32-62: the
    // tick a running pause began at (low 31 bits, enough for a pause of 24
    // days); bit 63: paused.
    std::atomic<uint64_t> m_nState{0};
};
