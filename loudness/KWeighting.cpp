// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/KWeighting.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kFullScale = 2147483648.0;
// Below this a state only decays towards denormal numbers, which cost
// a hundred times more; what it adds to a block is below 1e-60 of full scale.
constexpr double kTinyState = 1e-30;

// Both channels of a stereo frame in one register: the two filters run
// side by side at the cost of one.
using Double2 = double __attribute__((vector_size(16)));
using Int2 = int32_t __attribute__((vector_size(8)));

template <typename T>
T Load(const int32_t* pFrame);

template <>
double Load<double>(const int32_t* pFrame)
{
    return static_cast<double>(*pFrame);
}

template <>
Double2 Load<Double2>(const int32_t* pFrame)
{
    Int2 frame;
    std::memcpy(&frame, pFrame, sizeof(frame));
    return __builtin_convertvector(frame, Double2);
}

double Lanes(double d)
{
    return d;
}

double Lanes(Double2 d)
{
    return d[0] + d[1];
}

// Direct form II. The terms of older states are summed before the newest
// one enters, so each frame waits for one multiply and one subtraction of
// the frame before, not five.
template <typename T>
double Weigh(const std::array<double, 5>& a, const std::array<double, 5>& b, T (&v)[4], const int32_t* pSamples,
             size_t nFrames, size_t nStride) noexcept
{
    T sum = T{} + 0.0;
    for (size_t i = 0; i < nFrames; ++i, pSamples += nStride) {
        const T x = Load<T>(pSamples) * (1.0 / kFullScale);
        const T v0 = (x - (a[2] * v[1] + a[3] * v[2] + a[4] * v[3])) - a[1] * v[0];
        const T y = b[0] * v0 + (b[1] * v[0] + b[2] * v[1] + b[3] * v[2] + b[4] * v[3]);
        sum += y * y;
        v[3] = v[2];
        v[2] = v[1];
        v[1] = v[0];
        v[0] = v0;
    }
    return Lanes(sum);
}

}  // namespace

bool CKWeighting::Start(unsigned int nChannels, unsigned long nRate)
{
    constexpr double kShelfHz = 1681.974450955533;
    constexpr double kShelfGainDb = 3.999843853973347;
    constexpr double kShelfQ = 0.7071752369554196;
    constexpr double kHighPassHz = 38.13547087602444;
    constexpr double kHighPassQ = 0.5003270373238773;
    m_nChannels = nChannels;
    m_state = {};
    if ((nChannels != 1 && nChannels != 2) || nRate <= 2 * static_cast<unsigned long>(kShelfHz))
        return false;
    const double dRate = static_cast<double>(nRate);

    // The shelf, from its analogue prototype by the bilinear transform.
    double K = std::tan(std::numbers::pi * kShelfHz / dRate);
    const double Vh = std::pow(10.0, kShelfGainDb / 20.0);
    const double Vb = std::pow(Vh, 0.4996667741545416);
    const double a0 = 1.0 + K / kShelfQ + K * K;
    const double sb[3] = {(Vh + Vb * K / kShelfQ + K * K) / a0, 2.0 * (K * K - Vh) / a0,
                          (Vh - Vb * K / kShelfQ + K * K) / a0};
    const double sa[3] = {1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / kShelfQ + K * K) / a0};

    // The high pass: numerator 1, -2, 1.
    K = std::tan(std::numbers::pi * kHighPassHz / dRate);
    const double hb[3] = {1.0, -2.0, 1.0};
    const double ha[3] = {1.0, 2.0 * (K * K - 1.0) / (1.0 + K / kHighPassQ + K * K),
                          (1.0 - K / kHighPassQ + K * K) / (1.0 + K / kHighPassQ + K * K)};

    // The product of the two sections.
    m_a = {};
    m_b = {};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j) {
            m_b[i + j] += sb[i] * hb[j];
            m_a[i + j] += sa[i] * ha[j];
        }
    return true;
}

double CKWeighting::Add(const int32_t* pSamples, size_t nFrames) noexcept
{
    double dSum = 0.0;
    if (m_nChannels == 2) {
        Double2 v[4];
        for (size_t k = 0; k < 4; ++k)
            v[k] = Double2{m_state[k][0], m_state[k][1]};
        dSum = Weigh(m_a, m_b, v, pSamples, nFrames, 2);
        for (size_t k = 0; k < 4; ++k)
            m_state[k] = {v[k][0], v[k][1]};
    } else {
        double v[4];
        for (size_t k = 0; k < 4; ++k)
            v[k] = m_state[k][0];
        dSum = Weigh(m_a, m_b, v, pSamples, nFrames, 1);
        for (size_t k = 0; k < 4; ++k)
            m_state[k][0] = v[k];
    }
    for (auto& channels : m_state)
        for (double& d : channels)
            if (std::abs(d) < kTinyState)
                d = 0.0;
    return dSum;
}
