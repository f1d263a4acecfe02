// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cmath>
#include <optional>
#include <string>

#include "loudness/BlockHistogram.h"

// What a track's measurement leaves: enough for its own values and for the
// album it belongs to.
struct TrackLoudness
{
    double loudness = -INFINITY;  // integrated, LUFS; -infinity for silence
    double peak = 0.0;            // sample peak, as a fraction of full scale
    CBlockHistogram blocks;

    bool IsSilent() const { return !std::isfinite(loudness); }

    // Adds a track: the blocks pooled and gated again, the higher peak.
    void Pool(const TrackLoudness& track);
};

// A line of text for the worker channel, and back; nothing for a malformed line.
std::string TrackLoudnessToText(const TrackLoudness& track);
std::optional<TrackLoudness> TrackLoudnessFromText(const std::string& strText);
