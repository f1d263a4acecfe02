// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <vector>

#include <lame/lame.h>

class CStreamTally;

// The Info/LAME tag frame a libmp3lame stream would put first, as it
// stands now; empty when the stream writes none.
std::vector<uint8_t> ReadTagFrame(lame_t pLame);

// Makes a tag frame taken from the first block's stream describe the
// joined stream: frame and byte counts, seek table, encoder padding, music
// length, music CRC and tag CRC. nSamples counts samples per channel of
// the input, nFrameSamples those of one frame. False, leaving the frame
// as it is, when it holds no tag of the layout LAME writes.
bool PatchWholeStreamTag(std::vector<uint8_t>& tagFrame, const CStreamTally& tally, uint64_t nSamples,
                         uint32_t nFrameSamples);
