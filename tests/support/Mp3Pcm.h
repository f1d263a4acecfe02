// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The decoded audio of an MP3 file (libmpg123, gapless), for level checks.
struct Mp3Pcm
{
    int nChannels = 0;
    long nRate = 0;
    std::vector<int16_t> samples;  // interleaved
};

Mp3Pcm DecodeMp3Pcm(const std::string& strPath);
// The same audio as floats of full scale 1.0, interleaved, with its channel count.
std::vector<float> DecodeMp3Floats(const std::string& strPath, int& nChannels);

// RMS of one channel over the middle half of the audio, as a fraction of
// full scale.
double MiddleRms(const Mp3Pcm& pcm, int nChannel);

// One frequency's part of one channel over the middle half of the audio,
// fitted by least squares: its RMS and the RMS of everything else (noise,
// distortion and any other tones), as fractions of full scale.
struct ToneFit
{
    double dToneRms = 0.0;
    double dResidualRms = 0.0;
};
ToneFit FitTone(const Mp3Pcm& pcm, int nChannel, double dFrequency);

// How far below a tone of dFrequency everything else in the channel lies, in dB.
double ToneToResidualDb(const Mp3Pcm& pcm, int nChannel, double dFrequency);
