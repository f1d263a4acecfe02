// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/ReplayGain.h"

#include <cmath>
#include <cstdio>

double ReplayGainDb(double dLoudness)
{
    // A track measuring -14 LUFS gets -4 dB.
    return kReplayGainReferenceLufs - dLoudness;
}

std::string FormatReplayGain(double dGainDb)
{
    // Rounded first, so a gain just below zero reads "0.00 dB", not "-0.00 dB".
    double dRounded = std::round(dGainDb * 100.0) / 100.0;
    // Rounding -0.004 gives -0.0, which equals 0.0; assigning a plain 0.0 drops the sign that %.2f
    // would print.
    if (dRounded == 0.0)
        dRounded = 0.0;
    char szText[32];
    std::snprintf(szText, sizeof(szText), "%.2f dB", dRounded);
    return szText;
}

std::string FormatReplayPeak(double dPeak)
{
    char szText[32];
    std::snprintf(szText, sizeof(szText), "%.6f", dPeak);
    return szText;
}

ReplayGainFields ReplayGainFieldsOf(const TrackLoudness& loudness, ReplayGainScope scope)
{
    // Silence measures -infinity, which would give an infinite gain.
    if (loudness.IsSilent())
        return {};
    const std::string strPrefix = scope == ReplayGainScope::Track ? "REPLAYGAIN_TRACK_" : "REPLAYGAIN_ALBUM_";
    return {{strPrefix + "GAIN", FormatReplayGain(ReplayGainDb(loudness.loudness))},
            {strPrefix + "PEAK", FormatReplayPeak(loudness.peak)}};
}
