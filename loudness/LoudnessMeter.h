// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "loudness/KWeighting.h"
#include "loudness/TrackLoudness.h"

// Measures one track's loudness (EBU R128: K-weighted 400 ms blocks, one
// ending every 100 ms, gated as CBlockHistogram gates them) and sample peak
// while it is encoded, and keeps its gating blocks for the album.
class CLoudnessMeter
{
public:
    // Makes the measurement for interleaved audio of this shape; false for
    // a shape it cannot weigh (see CKWeighting).
    bool Start(unsigned int nChannels, unsigned long nRate);

    // Interleaved samples at 32-bit full scale. Allocates nothing and takes
    // no lock: it runs on the encoder's data path.
    void AddFrames(const int32_t* pSamples, size_t nFrames) noexcept;

    // Nothing when the measurement was never started or its shape was refused.
    std::optional<TrackLoudness> Result() const;

private:
    void EndSegment() noexcept;

    CKWeighting m_weighting;
    unsigned int m_nChannels = 0;
    bool m_bStarted = false;
    // A block is four 100 ms segments: each segment's energy is summed once
    // and kept for the four blocks it belongs to.
    size_t m_nSegmentFrames = 0;
    size_t m_nToSegmentEnd = 0;  // frames until the current segment is complete
    double m_dSegmentEnergy = 0.0;
    std::array<double, 4> m_lastSegments{};  // energies, in a ring
    size_t m_nSegments = 0;                  // completed so far
    CBlockHistogram m_blocks;
    int64_t m_nPeak = 0;  // of the magnitudes, which -2^31 makes one more than INT32_MAX
};
