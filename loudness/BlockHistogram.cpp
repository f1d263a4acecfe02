// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/BlockHistogram.h"

#include <cmath>

namespace {

// Loudness is -0.691 dB plus the mean square of the weighted channels, in dB.
constexpr double kLoudnessOffset = -0.691;
// Blocks more than 10 LU below the mean of those past the absolute gate are dropped.
constexpr double kRelativeGateLu = -10.0;
constexpr double kBinsPerLu = 10.0;

double LufsToEnergy(double dLufs)
{
    return std::pow(10.0, (dLufs - kLoudnessOffset) / 10.0);
}

double EnergyToLufs(double dEnergy)
{
    return 10.0 * std::log10(dEnergy) + kLoudnessOffset;
}

// Each bin stands for the energy at its middle.
struct BinEnergies
{
    // Bin i covers -70 + i/10 LUFS up to 0.1 LU more and is weighed at its middle, so bin 0 stands
    // for -69.95 LUFS.
    BinEnergies()
    {
        for (int i = 0; i < CBlockHistogram::kBins; ++i)
            energies[static_cast<size_t>(i)] =
                LufsToEnergy(CBlockHistogram::kAbsoluteGateLufs + (i + 0.5) / kBinsPerLu);
    }
    std::array<double, CBlockHistogram::kBins> energies{};
};

const std::array<double, CBlockHistogram::kBins>& BinEnergy()
{
    // Built once on first use; since C++11 a function-local static is initialised only once even
    // when threads race.
    static const BinEnergies s_bins;
    return s_bins.energies;
}

}  // namespace

void CBlockHistogram::AddBlock(double dLufs)
{
    if (!(dLufs >= kAbsoluteGateLufs))  // also -infinity and NaN
        return;
    const double dBin = std::floor((dLufs - kAbsoluteGateLufs) * kBinsPerLu);
    // Compared as a double before the cast, so a very loud block never overflows int: +35 LUFS
    // gives 1050 and lands in bin 999.
    const int nBin = dBin >= kBins - 1 ? kBins - 1 : static_cast<int>(dBin);
    ++m_counts[static_cast<size_t>(nBin)];
}

void CBlockHistogram::Merge(const CBlockHistogram& other)
{
    for (size_t i = 0; i < m_counts.size(); ++i)
        m_counts[i] += other.m_counts[i];
}

double CBlockHistogram::GatedLoudness() const
{
    const auto& energy = BinEnergy();
    double dSum = 0.0;
    uint64_t nBlocks = 0;
    for (size_t i = 0; i < m_counts.size(); ++i) {
        dSum += m_counts[i] * energy[i];
        nBlocks += m_counts[i];
    }
    if (nBlocks == 0)
        return -INFINITY;
    // Dividing the mean energy by 10 lowers it by 10 LU.
    const double dRelativeGate = dSum / static_cast<double>(nBlocks) * std::pow(10.0, kRelativeGateLu / 10.0);
    dSum = 0.0;
    nBlocks = 0;
    // The highest occupied bin's energy is at least the mean and so above the relative gate, which
    // keeps nBlocks from being zero below.
    for (size_t i = 0; i < m_counts.size(); ++i)
        if (energy[i] >= dRelativeGate) {
            dSum += m_counts[i] * energy[i];
            nBlocks += m_counts[i];
        }
    return EnergyToLufs(dSum / static_cast<double>(nBlocks));
}
