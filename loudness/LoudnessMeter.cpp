// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/LoudnessMeter.h"

#include <algorithm>

namespace {

// The histogram mode keeps libebur128 from allocating as blocks arrive.
constexpr int kMeterMode = EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM | EBUR128_MODE_SAMPLE_PEAK;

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
    if (ebur128_loudness_global(m_pState, &track.loudness) != EBUR128_SUCCESS)
        return std::nullopt;
    for (unsigned int nChannel = 0; nChannel < m_nChannels; ++nChannel) {
        double dPeak = 0.0;
        if (ebur128_sample_peak(m_pState, nChannel, &dPeak) != EBUR128_SUCCESS)
            return std::nullopt;
        track.peak = std::max(track.peak, dPeak);
    }
    track.blocks = m_blocks;
    return track;
}
