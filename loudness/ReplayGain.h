// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "loudness/TrackLoudness.h"

// ReplayGain 2.0: the gain that brings a track (or album) to -18 LUFS.
inline constexpr double kReplayGainReferenceLufs = -18.0;

double ReplayGainDb(double dLoudness);

// Tag values as players read them: "-3.21 dB" and "0.912345".
std::string FormatReplayGain(double dGainDb);
std::string FormatReplayPeak(double dPeak);

enum class ReplayGainScope
{
    Track,
    Album,
};

// Names and values of the gain and peak fields (REPLAYGAIN_TRACK_GAIN ...);
// none for silence, which no gain can bring to the reference.
using ReplayGainFields = std::vector<std::pair<std::string, std::string>>;
ReplayGainFields ReplayGainFieldsOf(const TrackLoudness& loudness, ReplayGainScope scope);
