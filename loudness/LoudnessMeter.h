// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include <ebur128.h>

#include "loudness/TrackLoudness.h"

// Measures one track's loudness (EBU R128: libebur128's weighted 400 ms
// blocks, gated as CBlockHistogram gates them) and sample peak while it is
// encoded, and keeps its gating blocks for the album.
class CLoudnessMeter
{
public:
    CLoudnessMeter() = default;
    ~CLoudnessMeter();
    CLoudnessMeter(const CLoudnessMeter&) = delete;
    CLoudnessMeter& operator=(const CLoudnessMeter&) = delete;

    // Makes the measurement for interleaved audio of this shape; false when
    // libebur128 refuses it. All memory is taken here.
    bool Start(unsigned int nChannels, unsigned long nRate);

    // Interleaved samples at 32-bit full scale. Allocates nothing and takes
    // no lock: it runs on the encoder's data path.
    void AddFrames(const int32_t* pSamples, size_t nFrames) noexcept;

    // Nothing when the measurement was never started or failed.
    std::optional<TrackLoudness> Result() const;

private:
    ebur128_state* m_pState = nullptr;
    unsigned int m_nChannels = 0;
    size_t m_nBlockStep = 0;   // frames between the ends of two gating blocks (100 ms)
    size_t m_nToBlockEnd = 0;  // frames until the current block is complete
    bool m_bFailed = false;
    CBlockHistogram m_blocks;
    int64_t m_nPeak = 0;  // of the magnitudes, which -2^31 makes one more than INT32_MAX
};
