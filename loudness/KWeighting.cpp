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

// Two direct form II sections. Each frame waits for one multiply and one
// subtraction of the frame before in each section, and the two sections
// overlap; libebur128's single fourth-order section chains five.
template <typename T>
double Weigh(const CKWeighting::Section& s, const CKWeighting::Section& h, T (&v)[4], const int32_t* pSamples,
             size_t nFrames, size_t nStride) noexcept
{
    T w1 = v[0], w2 = v[1], u1 = v[2], u2 = v[3];
    T sum = T{} + 0.0;
    for (size_t i = 0; i < nFrames; ++i, pSamples += nStride) {
        const T x = Load<T>(pSamples) * (1.0 / kFullScale);
        const T w0 = (x - s.a2 * w2) - s.a1 * w1;
        const T shelved = s.b0 * w0 + (s.b1 * w1 + s.b2 * w2);
        const T u0 = (shelved - h.a2 * u2) - h.a1 * u1;
        const T y = (u0 - u1) - (u1 - u2);
        sum += y * y;
        w2 = w1;
        w1 = w0;
        u2 = u1;
        u1 = u0;
    }
    v[0] = w1;
    v[1] = w2;
    v[2] = u1;
    v[3] = u2;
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
    m_shelf = {(Vh + Vb * K / kShelfQ + K * K) / a0, 2.0 * (K * K - Vh) / a0, (Vh - Vb * K / kShelfQ + K * K) / a0,
               2.0 * (K * K - 1.0) / a0, (1.0 - K / kShelfQ + K * K) / a0};

    K = std::tan(std::numbers::pi * kHighPassHz / dRate);
    const double h0 = 1.0 + K / kHighPassQ + K * K;
    m_highPass = {1.0, -2.0, 1.0, 2.0 * (K * K - 1.0) / h0, (1.0 - K / kHighPassQ + K * K) / h0};
    return true;
}

double CKWeighting::Add(const int32_t* pSamples, size_t nFrames) noexcept
{
    double dSum = 0.0;
    if (m_nChannels == 2) {
        Double2 v[4];
        for (size_t k = 0; k < 4; ++k)
            v[k] = Double2{m_state[k][0], m_state[k][1]};
        dSum = Weigh(m_shelf, m_highPass, v, pSamples, nFrames, 2);
        for (size_t k = 0; k < 4; ++k)
            m_state[k] = {v[k][0], v[k][1]};
    } else {
        double v[4];
        for (size_t k = 0; k < 4; ++k)
            v[k] = m_state[k][0];
        dSum = Weigh(m_shelf, m_highPass, v, pSamples, nFrames, 1);
        for (size_t k = 0; k < 4; ++k)
            m_state[k][0] = v[k];
    }
    for (auto& channels : m_state)
        for (double& d : channels)
            if (std::abs(d) < kTinyState)
                d = 0.0;
    return dSum;
}
