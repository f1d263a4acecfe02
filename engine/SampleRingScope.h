// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <memory>

#include "engine/RingBuffer.h"

// Owns the two rings joining the stages and makes them the engine's for its
// lifetime: sets g_pDecodedRing and g_pProcessedRing, and clears them again
// before the rings go. Whoever runs conversions (window, terminal, test,
// bench) holds one for as long as any stage thread may run.
class CSampleRingScope
{
public:
    explicit CSampleRingScope(uint32_t nCapacity = kSampleRingCapacity);
    ~CSampleRingScope();
    CSampleRingScope(const CSampleRingScope&) = delete;
    CSampleRingScope& operator=(const CSampleRingScope&) = delete;

    SampleRing& Decoded() { return *m_pDecoded; }
    SampleRing& Processed() { return *m_pProcessed; }

private:
    std::unique_ptr<SampleRing> m_pDecoded;
    std::unique_ptr<SampleRing> m_pProcessed;
};
