// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The 400 ms gating blocks of a programme, kept as counts of their loudness
// in 0.1 LU bins from -70 LUFS (the absolute gate) up to +30 LUFS, the bins
// of libebur128's histogram mode. Unlike loudness values, histograms add up:
// the histograms of several tracks are that of their audio taken together,
// which is how an album is gated from its tracks measured apart.
class CBlockHistogram
{
public:
    static constexpr int kBins = 1000;
    static constexpr double kAbsoluteGateLufs = -70.0;

    // A block below the absolute gate is not counted; one above the top
    // counts in the top bin.
    void AddBlock(double dLufs);
    void Merge(const CBlockHistogram& other);

    // The integrated loudness as R128 gates it: the blocks above the
    // absolute gate, then those at most 10 LU below their mean. -infinity
    // when no block passes (silence).
    double GatedLoudness() const;

    uint32_t Count(int nBin) const { return m_counts[static_cast<size_t>(nBin)]; }
    void SetCount(int nBin, uint32_t nCount) { m_counts[static_cast<size_t>(nBin)] = nCount; }
    bool operator==(const CBlockHistogram& other) const = default;

private:
    std::array<uint32_t, kBins> m_counts{};
};
