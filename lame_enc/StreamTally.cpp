// SPDX-License-Identifier: GPL-3.0-or-later
#include "lame_enc/StreamTally.h"

#include <algorithm>

#include "lame_enc/Crc16.h"

void CStreamTally::AddFrame(const uint8_t* pFrame, uint32_t nBytes)
{
    if (m_nFrames % m_nStep == 0) {
        if (m_nSampled == kSamples) {
            // Full: keep every other sample and sample half as often; this
            // frame falls on the new step too.
            for (size_t j = 0; j < kSamples / 2; ++j)
                m_offsets[j] = m_offsets[2 * j];
            m_nSampled = kSamples / 2;
            m_nStep *= 2;
        }
        m_offsets[m_nSampled++] = m_nBytes;
    }
    ++m_nFrames;
    m_nBytes += nBytes;
    m_nCrc = Crc16(pFrame, nBytes, m_nCrc);
}

uint64_t CStreamTally::BytesBefore(uint64_t nFrame) const
{
    if (m_nSampled == 0)
        return 0;
    return m_offsets[std::min<uint64_t>(nFrame / m_nStep, m_nSampled - 1)];
}
