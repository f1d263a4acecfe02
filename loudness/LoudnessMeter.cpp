// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/LoudnessMeter.h"

#include <algorithm>
#include <cstdlib>

namespace {

// libebur128 weights the channels and gives each block's loudness; the gating
// (of the blocks kept here) and the peak cost less done here than there.
constexpr int kMeterMode = EBUR128_MODE_M;
constexpr double kFullScale = 2147483648.0;

}  // namespace

CLoudnessMeter::~CLoudnessMeter()
{
    if (m_pState)
        ebur128_destroy(&m_pState);
}

bool CLoudnessMeter::Start(unsigned int nChannels, unsigned long nRate)
{
    if (m_pState)
        ebur128_destroy(&m_pState);
    m_blocks = {};
    m_nPeak = 0;
    m_pState = ebur128_init(nChannels, nRate, kMeterMode);
    m_bFailed = m_pState == nullptr;
    m_nChannels = nChannels;
    // Blocks are 400 ms long and a new one ends every 100 ms, counted in
    // frames as libebur128 counts them.
    m_nBlockStep = (nRate + 5) / 10;
    m_nToBlockEnd = 4 * m_nBlockStep;
    return !m_bFailed;
}

void CLoudnessMeter::AddFrames(const int32_t* pSamples, size_t nFrames) noexcept
{
    if (m_bFailed || !m_pState)
        return;
    // Fed up to each block's end, the momentary loudness is that block's:
    // the histogram gets the same blocks libebur128 gates.
    while (nFrames > 0) {
        const size_t nTake = std::min(nFrames, m_nToBlockEnd);
        if (ebur128_add_frames_int(m_pState, pSamples, nTake) != EBUR128_SUCCESS) {
            m_bFailed = true;
            return;
        }
        for (size_t i = 0; i < nTake * m_nChannels; ++i)
            m_nPeak = std::max(m_nPeak, std::abs(static_cast<int64_t>(pSamples[i])));
        pSamples += nTake * m_nChannels;
        nFrames -= nTake;
        m_nToBlockEnd -= nTake;
        if (m_nToBlockEnd == 0) {
            double dLufs = 0.0;
            if (ebur128_loudness_momentary(m_pState, &dLufs) == EBUR128_SUCCESS)
                m_blocks.AddBlock(dLufs);
            m_nToBlockEnd = m_nBlockStep;
        }
    }
}

std::optional<TrackLoudness> CLoudnessMeter::Result() const
{
    if (m_bFailed || !m_pState)
        return std::nullopt;
    TrackLoudness track;
    track.blocks = m_blocks;
    track.loudness = m_blocks.GatedLoudness();
    track.peak = static_cast<double>(m_nPeak) / kFullScale;
    return track;
}
