// SPDX-License-Identifier: GPL-3.0-or-later
#include "lame_enc/EncoderSetup.h"

#include <algorithm>
#include <iterator>

namespace {

// MP3 sampling rates by MPEG version (2.5, 2, 1).
constexpr int kRates[3][3] = {{8000, 11025, 12000}, {16000, 22050, 24000}, {32000, 44100, 48000}};

// Row index of kRates: kBitratesMpeg1 serves version 2 (MPEG-1), kBitratesLow serves versions 0
// and 1.
constexpr int kBitratesLow[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr int kBitratesMpeg1[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};

// For example, 144 kbit/s exists for version 1 (MPEG-2) but neither for version 2 nor, being above
// 64, for version 0.
bool VersionHasBitrate(int nVersion, int nBitrate)
{
    if (nVersion == 2)
        return std::find(std::begin(kBitratesMpeg1), std::end(kBitratesMpeg1), nBitrate) != std::end(kBitratesMpeg1);
    // libmp3lame caps MPEG-2.5 at 64 kbit/s.
    if (nVersion == 0 && nBitrate > 64)
        return false;
    return std::find(std::begin(kBitratesLow), std::end(kBitratesLow), nBitrate) != std::end(kBitratesLow);
}

// Fills in the row and column of the rate: 22050 gives version 1, position 1. On failure the
// outputs mean nothing.
bool FindRate(int nRate, int& nVersion, int& nPosition)
{
    for (nVersion = 0; nVersion < 3; ++nVersion)
        for (nPosition = 0; nPosition < 3; ++nPosition)
            if (kRates[nVersion][nPosition] == nRate)
                return true;
    return false;
}

// Only these three values are accepted; any other, 2 included, is refused.
bool ReadMode(int32_t nMode, MPEG_mode& mode, int& nChannels)
{
    switch (nMode) {
    case kEncoderModeStereo:
        mode = STEREO;
        nChannels = 2;
        return true;
    case kEncoderModeJointStereo:
        mode = JOINT_STEREO;
        nChannels = 2;
        return true;
    case kEncoderModeMono:
        mode = MONO;
        nChannels = 1;
        return true;
    default: return false;
    }
}

}  // namespace

uint32_t ReadEncoderConfig(const EncoderConfig& config, EncoderSetup& setup)
{
    // The record's identity is checked before any of its values.
    if (config.configKind != kEncoderConfigKind || config.recordVersion != kEncoderConfigVersion ||
        config.recordSize != kEncoderConfigSize)
        return kEncoderBadRecord;
    // Only kEncoderNoPreset is accepted; no preset is supported.
    if (config.preset != kEncoderNoPreset)
        return kEncoderBadParameter;
    if (!ReadMode(config.mode, setup.mode, setup.channels))
        return kEncoderBadParameter;

    setup.inputRate = static_cast<int>(config.sampleRate);
    int nVersion = 0;
    int nPosition = 0;
    // The input rate must itself be an MP3 rate, and emphasis may be 0 to 3.
    if (!FindRate(setup.inputRate, nVersion, nPosition) || config.emphasis > 3)
        return kEncoderBadParameter;
    // A given output rate overwrites nVersion, so its version then decides which bitrates are
    // allowed.
    if (config.outputRate != 0) {
        setup.outputRate = static_cast<int>(config.outputRate);
        if (!FindRate(setup.outputRate, nVersion, nPosition))
            return kEncoderBadParameter;
    }
    // With the output rate left open, libmp3lame picks it and lowers the
    // bitrate to what that rate allows; it only needs a bitrate MP3 has at all.
    const auto isAllowedBitrate = [&](uint32_t nKbps) {
        const int nBitrate = static_cast<int>(nKbps);
        if (config.outputRate == 0)
            return VersionHasBitrate(1, nBitrate) || VersionHasBitrate(2, nBitrate);
        return VersionHasBitrate(nVersion, nBitrate);
    };
    setup.vbr = config.enableVbr != 0;
    if (setup.vbr) {
        // Only libmp3lame's default VBR method is accepted, with a quality from 0 to 9.
        if (config.vbrMethod != kEncoderVbrMethodDefault || config.vbrQuality < 0 ||
            config.vbrQuality > kEncoderVbrQualityMax)
            return kEncoderBadParameter;
        // The bounds are optional; given, they must be bitrates and in order.
        if ((config.bitrate != 0 && !isAllowedBitrate(config.bitrate)) ||
            (config.maxBitrate != 0 && !isAllowedBitrate(config.maxBitrate)) ||
            (config.bitrate != 0 && config.maxBitrate != 0 && config.bitrate > config.maxBitrate))
            return kEncoderBadParameter;
        setup.vbrQuality = config.vbrQuality;
        setup.maxBitrate = static_cast<int>(config.maxBitrate);
    } else if (!isAllowedBitrate(config.bitrate)) {
        return kEncoderBadParameter;
    }
    // Under VBR a bitrate of 0 means no lower bound.
    setup.bitrate = static_cast<int>(config.bitrate);

    // Quality 2 is the word 0xFD02. A zero-filled word has low byte 0, whose word would be 0xFF00,
    // so it fails the check and the quality stays at its default. A matching word with a low byte
    // above 9 is an error.
    const int nQuality = config.quality & 0xFF;
    if (config.quality == EncoderQualityWord(static_cast<uint8_t>(nQuality))) {
        if (nQuality > 9)
            return kEncoderBadParameter;
        setup.quality = nQuality;
    }
    return kEncoderOk;
}

bool ApplyEncoderSetup(const EncoderSetup& setup, const EncoderConfig& config, lame_t pLame)
{
    // The values were checked above; lame_init_params has the last word.
    lame_set_in_samplerate(pLame, setup.inputRate);
    // Can be 0, which leaves the output rate to libmp3lame.
    lame_set_out_samplerate(pLame, setup.outputRate);
    lame_set_num_channels(pLame, setup.channels);
    lame_set_mode(pLame, setup.mode);
    if (setup.vbr) {
        lame_set_VBR(pLame, vbr_default);
        lame_set_VBR_q(pLame, setup.vbrQuality);
        // Each VBR bound is set only when the record gave one.
        if (setup.bitrate > 0)
            lame_set_VBR_min_bitrate_kbps(pLame, setup.bitrate);
        if (setup.maxBitrate > 0)
            lame_set_VBR_max_bitrate_kbps(pLame, setup.maxBitrate);
    } else {
        lame_set_VBR(pLame, vbr_off);
        lame_set_brate(pLame, setup.bitrate);
    }
    // A negative quality leaves libmp3lame's own setting.
    if (setup.quality >= 0)
        lame_set_quality(pLame, setup.quality);
    lame_set_bWriteVbrTag(pLame, config.writeVbrHeader != 0);
    lame_set_disable_reservoir(pLame, config.disableReservoir != 0);
    lame_set_strict_ISO(pLame, config.strictIso != 0);
    lame_set_error_protection(pLame, config.crc != 0);
    lame_set_copyright(pLame, config.copyright != 0);
    lame_set_original(pLame, config.original != 0);
    lame_set_extension(pLame, config.privateBit != 0);
    lame_set_emphasis(pLame, static_cast<int>(config.emphasis));
    // libmp3lame checks the combination last; a negative result makes beInitStream return
    // kEncoderFailed.
    return lame_init_params(pLame) >= 0;
}
