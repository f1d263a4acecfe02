// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include <lame/lame.h>

#include "lame_enc/BladeEncoder.h"

// The encoder settings a valid configuration record stands for.
struct EncoderSetup
{
    int inputRate = 0;
    int outputRate = 0;  // 0: libmp3lame chooses rate and bitrate together
    int channels = 0;
    MPEG_mode mode = STEREO;
    int bitrate = 0;     // constant bitrate; under VBR the lowest, 0 for libmp3lame's
    int maxBitrate = 0;  // VBR only: the highest, 0 for libmp3lame's
    bool vbr = false;
    int vbrQuality = 0;  // 0 best .. 9 smallest
    int quality = -1;    // -1: libmp3lame's default
};

// Checks the record and derives the setup; kEncoderOk or the error to return.
uint32_t ReadEncoderConfig(const EncoderConfig& config, EncoderSetup& setup);

// Applies the setup to a fresh libmp3lame context; false when it refuses.
bool ApplyEncoderSetup(const EncoderSetup& setup, const EncoderConfig& config, lame_t pLame);
