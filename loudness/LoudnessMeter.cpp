// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFullScale = 2147483648.0;
// Loudness is -0.691 dB plus the block's mean square, in dB.
constexpr double kLoudnessOffset = -0.691;

}  // namespace

bool CLoudnessMeter::Start(unsigned int nChannels, unsigned long nRate)
{
    m_blocks = {};
    m_nPeak = 0;
    m_nChannels = nChannels;
    m_bStarted = m_weighting.Start(nChannels, nRate);
    // Counted in frames as libebur128 counts them.
    m_nSegmentFrames = (nRate + 5) / 10;
    m_nToSegmentEnd = m_nSegmentFrames;
    m_dSegmentEnergy = 0.0;
    m_lastSegments = {};
    m_nSegments = 0;
    return m_bStarted;
}

void CLoudnessMeter::AddFrames(const int32_t* pSamples, size_t nFrames) noexcept
{
    if (!m_bStarted)
        return;
    // The extremes in 32 bits vectorise; their magnitudes only after.
    int32_t nHigh = 0;
    int32_t nLow = 0;
    for (size_t i = 0; i < nFrames * m_nChannels; ++i) {
        nHigh = std::max(nHigh, pSamples[i]);
        nLow = std::min(nLow, pSamples[i]);
    }
    // Widened before negating, because -2^31 negated does not fit in 32 bits.
    m_nPeak = std::max({m_nPeak, static_cast<int64_t>(nHigh), -static_cast<int64_t>(nLow)});
    while (nFrames > 0) {
        // A call may stop mid-segment; the filter state and m_nToSegmentEnd carry into the next
        // call, so the blocks do not depend on how the audio is chunked.
        const size_t nTake = std::min(nFrames, m_nToSegmentEnd);
        m_dSegmentEnergy += m_weighting.Add(pSamples, nTake);
        pSamples += nTake * m_nChannels;
        nFrames -= nTake;
        m_nToSegmentEnd -= nTake;
        if (m_nToSegmentEnd == 0)
            EndSegment();
    }
}

void CLoudnessMeter::EndSegment() noexcept
{
    // The ring overwrites the oldest segment; from the fourth on, each segment ends a 400 ms block
    // that overlaps the one before by 300 ms.
    m_lastSegments[m_nSegments % m_lastSegments.size()] = m_dSegmentEnergy;
    ++m_nSegments;
    m_dSegmentEnergy = 0.0;
    m_nToSegmentEnd = m_nSegmentFrames;
    // The first three segments make no full block yet.
    if (m_nSegments < m_lastSegments.size())
        return;
    double dBlock = 0.0;
    for (const double dSegment : m_lastSegments)
        dBlock += dSegment;
    // Divided by frames, not samples, so the two channels' mean squares add rather than average.
    const double dMeanSquare = dBlock / static_cast<double>(m_lastSegments.size() * m_nSegmentFrames);
    m_blocks.AddBlock(10.0 * std::log10(dMeanSquare) + kLoudnessOffset);  // silence: -infinity, not counted
}

std::optional<TrackLoudness> CLoudnessMeter::Result() const
{
    if (!m_bStarted)
        return std::nullopt;
    TrackLoudness track;
    track.blocks = m_blocks;
    track.loudness = m_blocks.GatedLoudness();
    // A sample of -2^31 gives exactly 1.0.
    track.peak = static_cast<double>(m_nPeak) / kFullScale;
    return track;
}
