// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <vector>

// Puts a track's ReplayGain into the LAME extension of a tag frame, as
// LAME's own analysis would: the peak (fixed point, 23 fraction bits) and
// the radio (track) gain in tenths of a dB, marked as set automatically;
// then the tag CRC. The gain is limited to the field's +-51.1 dB. False,
// leaving the frame as it is, when it holds no LAME extension.
bool PatchTrackGain(std::vector<uint8_t>& tagFrame, float fGainDb, float fPeak);
