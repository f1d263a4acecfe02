// SPDX-License-Identifier: GPL-3.0-or-later
#include "lame_enc/TrackGainTag.h"

#include <algorithm>
#include <cmath>

#include "lame_enc/InfoTagLayout.h"

namespace {

constexpr uint32_t kGainNameRadio = 1u << 13;
constexpr uint32_t kGainSetAutomatically = 3u << 10;
constexpr uint32_t kGainNegative = 1u << 9;
constexpr int kGainTenthsMax = 0x1FF;

}  // namespace

bool PatchTrackGain(std::vector<uint8_t>& tagFrame, float fGainDb, float fPeak)
{
    const std::optional<InfoTagLayout> layout = FindInfoTagLayout(tagFrame);
    if (!layout)
        return false;
    // The peak field holds 8 integer and 23 fraction bits in 32; the clamp keeps the scaled value
    // inside them, so a peak of 0.5 is written as 4194304.
    const double dPeak = std::clamp(static_cast<double>(fPeak), 0.0, 256.0 - 1.0 / (1 << 23));
    WriteBigEndian(&tagFrame[layout->lame + InfoTagLayout::kPeakField],
                   static_cast<uint32_t>(std::lround(dPeak * (1 << 23))), 4);
    // A gain of -3.21 dB becomes -32 tenths: the sign goes in its own bit and the magnitude in the
    // nine bits below it, which is why it stops at 511.
    const long nTenths = std::clamp<long>(std::lround(fGainDb * 10.0), -kGainTenthsMax, kGainTenthsMax);
    const uint32_t nField = kGainNameRadio | kGainSetAutomatically | (nTenths < 0 ? kGainNegative : 0) |
                            static_cast<uint32_t>(std::labs(nTenths));
    WriteBigEndian(&tagFrame[layout->lame + InfoTagLayout::kRadioGainField], nField, 2);
    // Done after both writes, so the CRC is taken over the patched fields.
    UpdateTagCrc(tagFrame, *layout);
    return true;
}
