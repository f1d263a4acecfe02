// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Mp3Pcm.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>

namespace {

// Every sample of the file in libmpg123's nEncoding, as Sample, gapless.
template <class Sample>
std::vector<Sample> DecodeMp3As(const std::string& strPath, int nEncoding, long& nRate, int& nChannels)
{
    std::vector<Sample> samples;
    nRate = 0;
    nChannels = 0;
    mpg123_handle* pHandle = mpg123_new(nullptr, nullptr);
    if (!pHandle)
        return samples;
    // Gapless decoding trims the delay and padding recorded in the tag.
    mpg123_param(pHandle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // All formats are cleared, then only nEncoding is allowed at every rate, mono or stereo, so
    // the output always matches Sample.
    mpg123_format_none(pHandle);
    const long* pRates = nullptr;
    size_t nRates = 0;
    mpg123_rates(&pRates, &nRates);
    for (size_t i = 0; i < nRates; ++i)
        mpg123_format(pHandle, pRates[i], MPG123_MONO | MPG123_STEREO, nEncoding);
    if (mpg123_open(pHandle, strPath.c_str()) == MPG123_OK) {
        for (;;) {
            Sample buffer[8192];
            size_t nBytes = 0;
            // The size is passed in bytes. The nBytes / sizeof(Sample) samples are kept even when
            // the call reports a new format or the end.
            const int nResult = mpg123_read(pHandle, buffer, sizeof buffer, &nBytes);
            samples.insert(samples.end(), buffer, buffer + nBytes / sizeof(Sample));
            // The rate and channels come only from a NEW_FORMAT result; without one they stay 0.
            if (nResult == MPG123_NEW_FORMAT) {
                int nFormat = 0;
                mpg123_getformat(pHandle, &nRate, &nChannels, &nFormat);
            } else if (nResult != MPG123_OK) {
                // Reading ends at MPG123_DONE or at any error.
                break;
            }
        }
        mpg123_close(pHandle);
    }
    mpg123_delete(pHandle);
    return samples;
}

}  // namespace

Mp3Pcm DecodeMp3Pcm(const std::string& strPath)
{
    Mp3Pcm pcm;
    pcm.samples = DecodeMp3As<int16_t>(strPath, MPG123_ENC_SIGNED_16, pcm.nRate, pcm.nChannels);
    return pcm;
}

std::vector<float> DecodeMp3Floats(const std::string& strPath, int& nChannels)
{
    long nRate = 0;
    return DecodeMp3As<float>(strPath, MPG123_ENC_FLOAT_32, nRate, nChannels);
}

// With 1000 frames the sum covers frames 250 to 749. Dividing by 32768 makes full scale 1.0. No
// channels or no frames gives 0.
double MiddleRms(const Mp3Pcm& pcm, int nChannel)
{
    const size_t nFrames = pcm.nChannels ? pcm.samples.size() / pcm.nChannels : 0;
    double dSum = 0.0;
    size_t nCount = 0;
    for (size_t i = nFrames / 4; i < nFrames * 3 / 4; ++i, ++nCount) {
        const double dValue = pcm.samples[i * pcm.nChannels + nChannel] / 32768.0;
        dSum += dValue * dValue;
    }
    return nCount ? std::sqrt(dSum / nCount) : 0.0;
}

// The fit runs over frames nFirst to nFirst + nCount - 1; with 1000 frames, that is frames 250 to
// 749.
ToneFit FitTone(const Mp3Pcm& pcm, int nChannel, double dFrequency)
{
    const size_t nFrames = pcm.nChannels ? pcm.samples.size() / pcm.nChannels : 0;
    const size_t nFirst = nFrames / 4;
    const size_t nCount = nFrames / 2;
    if (nCount == 0 || pcm.nRate == 0)
        return {};
    // Over many periods a sine, a cosine and the mean are nearly orthogonal,
    // so each is fitted on its own.
    std::vector<double> x(nCount), sine(nCount), cosine(nCount);
    double dMean = 0.0;
    for (size_t i = 0; i < nCount; ++i) {
        x[i] = pcm.samples[(nFirst + i) * pcm.nChannels + nChannel] / 32768.0;
        dMean += x[i];
        // The phase is counted from the start of the file, and fitting both sine and cosine
        // absorbs the tone's actual phase.
        const double dPhase = 2.0 * M_PI * dFrequency * static_cast<double>(nFirst + i) / pcm.nRate;
        sine[i] = std::sin(dPhase);
        cosine[i] = std::cos(dPhase);
    }
    dMean /= static_cast<double>(nCount);
    double dSin = 0.0, dCos = 0.0, dSinSin = 0.0, dCosCos = 0.0;
    for (size_t i = 0; i < nCount; ++i) {
        dSin += (x[i] - dMean) * sine[i];
        dCos += (x[i] - dMean) * cosine[i];
        dSinSin += sine[i] * sine[i];
        dCosCos += cosine[i] * cosine[i];
    }
    // Each coefficient is a projection onto its basis. The tone's amplitude is sqrt(a*a + b*b),
    // and its RMS is about that divided by sqrt(2).
    const double a = dSin / dSinSin;
    const double b = dCos / dCosCos;
    double dTone = 0.0, dResidual = 0.0;
    for (size_t i = 0; i < nCount; ++i) {
        const double dFit = a * sine[i] + b * cosine[i];
        dTone += dFit * dFit;
        dResidual += (x[i] - dMean - dFit) * (x[i] - dMean - dFit);
    }
    return {std::sqrt(dTone / nCount), std::sqrt(dResidual / nCount)};
}

double ToneToResidualDb(const Mp3Pcm& pcm, int nChannel, double dFrequency)
{
    const ToneFit fit = FitTone(pcm, nChannel, dFrequency);
    // A floor of 1e-15 stops a perfect fit from dividing by zero. For example, a tone RMS of 0.5
    // against a residual of 0.005 gives 40 dB.
    return 20.0 * std::log10(fit.dToneRms / std::max(fit.dResidualRms, 1e-15));
}
