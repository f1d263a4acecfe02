// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The K-weighting of BS.1770 (a high shelf, then a high pass near 38 Hz),
// two second-order sections in double precision with libebur128's
// coefficients, for the mono or stereo audio an MP3 holds. The weighted
// samples are only summed as energy, never kept.
class CKWeighting
{
public:
    // False for shapes it does not weight: other than one or two channels,
    // or a rate too low for the shelf.
    bool Start(unsigned int nChannels, unsigned long nRate);

    // Weights interleaved samples at 32-bit full scale and returns the sum
    // of the squares of the weighted samples, all channels together (left,
    // right and mono all weigh 1).
    double Add(const int32_t* pSamples, size_t nFrames) noexcept;

    struct Section
    {
        double b0, b1, b2, a1, a2;
    };

private:
    Section m_shelf{};
    Section m_highPass{};  // its numerator is 1, -2, 1
    // Each section's last two intermediate values, newest first, per channel.
    alignas(16) std::array<std::array<double, 2>, 4> m_state{};
    unsigned int m_nChannels = 0;
};
