// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The figures of a joined stream that its Info/LAME tag states, gathered
// as its audio frames go out in order: count, bytes, music CRC, and the
// byte offsets of sampled frames for the seek table, in fixed memory
// however long the stream.
class CStreamTally
{
public:
    void AddFrame(const uint8_t* pFrame, uint32_t nBytes);

    uint32_t Frames() const { return m_nFrames; }
    uint64_t Bytes() const { return m_nBytes; }
    uint16_t MusicCrc() const { return m_nCrc; }

    // The audio bytes before the last sampled frame at or below nFrame; the
    // samples lie at most Frames() / 2048 frames apart.
    uint64_t BytesBefore(uint64_t nFrame) const;

private:
    static constexpr size_t kSamples = 4096;

    uint32_t m_nFrames = 0;
    uint64_t m_nBytes = 0;
    uint16_t m_nCrc = 0;
    // m_offsets[j]: the bytes before frame j * m_nStep.
    std::array<uint64_t, kSamples> m_offsets{};
    size_t m_nSampled = 0;
    uint64_t m_nStep = 1;
};
