// SPDX-License-Identifier: GPL-3.0-or-later
#include "lame_enc/MpegFrame.h"

namespace {

// Indexed by the header's 4-bit bitrate index; index 0 (free format) and 15 map to 0.
constexpr uint32_t kMpeg1Kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr uint32_t kMpeg2Kbps[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr uint32_t kMpeg1Rates[3] = {44100, 48000, 32000};

}  // namespace

uint32_t Layer3FrameBytes(const uint8_t* pHeader)
{
    // Layer bits of value 1 mean Layer III.
    if (pHeader[0] != 0xFF || (pHeader[1] & 0xE0) != 0xE0 || ((pHeader[1] >> 1) & 3) != 1)
        return 0;
    const uint32_t nVersion = (pHeader[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const uint32_t nRateIndex = (pHeader[2] >> 2) & 3;
    // Version 1 and rate index 3 are reserved values.
    if (nVersion == 1 || nRateIndex == 3)
        return 0;
    const bool bMpeg1 = nVersion == 3;
    const uint32_t nKbps = (bMpeg1 ? kMpeg1Kbps : kMpeg2Kbps)[pHeader[2] >> 4];
    if (nKbps == 0)
        return 0;  // free format or a bad index: LAME writes neither
    const uint32_t nRate = kMpeg1Rates[nRateIndex] >> (bMpeg1 ? 0 : nVersion == 2 ? 1 : 2);
    const uint32_t nPadding = (pHeader[2] >> 1) & 1;
    // For example, MPEG-1 at 128 kbit/s and 44100 Hz without padding gives 18432000 / 44100 = 417
    // bytes after integer division.
    return (bMpeg1 ? 144000 : 72000) * nKbps / nRate + nPadding;
}
