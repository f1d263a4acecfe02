// SPDX-License-Identifier: GPL-3.0-or-later
// Times the loudness meter over SECONDS of stereo 44.1 kHz audio fed in the
// encoder's chunks, as the encoding stage feeds it, and prints the best of
// RUNS runs in seconds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "loudness/LoudnessMeter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_loudness SECONDS RUNS\n");
        return 2;
    }
    constexpr unsigned kChannels = 2;
    constexpr unsigned long kRate = 44100;
    constexpr size_t kChunkFrames = 1152;
    const size_t nFrames = static_cast<size_t>(std::atof(argv[1]) * kRate);
    const int nRuns = std::atoi(argv[2]);

    // A chord over a little noise: the meter's cost does not depend on what it hears.
    std::vector<int32_t> samples(nFrames * kChannels);
    std::mt19937 random(1);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    for (size_t i = 0; i < nFrames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (double dHz : {220.0, 277.0, 330.0})
            v += 0.2 * std::sin(2 * std::numbers::pi * dHz * t);
        for (unsigned c = 0; c < kChannels; ++c)
            samples[i * kChannels + c] = static_cast<int32_t>((v + noise(random)) * 2147483647.0);
    }

    // Each chunk is first copied out, untimed, as the encoder reads it from
    // its ring: the meter finds it in the cache there too.
    std::vector<int32_t> chunk(kChunkFrames * kChannels);
    double dBest = 1e9;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        std::chrono::steady_clock::duration timed{};
        auto start = std::chrono::steady_clock::now();
        CLoudnessMeter meter;
        meter.Start(kChannels, kRate);
        for (size_t nDone = 0; nDone < nFrames; nDone += kChunkFrames) {
            const size_t nTake = std::min(kChunkFrames, nFrames - nDone);
            std::copy_n(samples.data() + nDone * kChannels, nTake * kChannels, chunk.data());
            start = std::chrono::steady_clock::now();
            meter.AddFrames(chunk.data(), nTake);
            timed += std::chrono::steady_clock::now() - start;
        }
        start = std::chrono::steady_clock::now();
        const std::optional<TrackLoudness> result = meter.Result();
        timed += std::chrono::steady_clock::now() - start;
        if (!result)
            return 1;
        dBest = std::min(dBest, std::chrono::duration<double>(timed).count());
    }
    std::printf("%.6f\n", dBest);
    return 0;
}
