// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Mp3Frames.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/support/InfoTagReader.h"

namespace {

// Reads nBytes bytes (at most 4 fit) as a big-endian number starting at nAt.
uint32_t Big(const std::vector<unsigned char>& bytes, size_t nAt, int nBytes)
{
    uint32_t nValue = 0;
    for (int i = 0; i < nBytes; ++i)
        nValue = (nValue << 8) | bytes[nAt + i];
    return nValue;
}

// CRC-16 ARC: starts at 0 and processes bits least significant first, with 0xA001 as the reflected
// polynomial.
uint16_t CrcArc(const unsigned char* pData, size_t nBytes)
{
    uint16_t nCrc = 0;
    for (size_t i = 0; i < nBytes; ++i) {
        nCrc ^= pData[i];
        for (int nBit = 0; nBit < 8; ++nBit)
            nCrc = (nCrc & 1) ? static_cast<uint16_t>((nCrc >> 1) ^ 0xA001) : static_cast<uint16_t>(nCrc >> 1);
    }
    return nCrc;
}

// A zero size means the four bytes are not a usable Layer III header.
struct FrameHeader
{
    uint32_t bytes = 0;
    uint32_t samples = 0;
};

// Layer III only: bitrates in kbit/s by MPEG-1 and MPEG-2/2.5.
FrameHeader ParseHeader(const unsigned char* p)
{
    // kRates rows follow the version bits: 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1.
    static const int kKbps[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    // Layer bits 01 mean Layer III.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0 || ((p[1] >> 1) & 3) != 1)
        return {};
    const int nVersion = (p[1] >> 3) & 3;
    const int nBitrate = p[2] >> 4;
    const int nRate = (p[2] >> 2) & 3;
    // Rejects the reserved version, free-format (index 0), the invalid bitrate index 15 and the
    // reserved rate.
    if (nVersion == 1 || nBitrate == 0 || nBitrate == 15 || nRate == 3)
        return {};
    const bool bMpeg1 = nVersion == 3;
    const int nKbps = kKbps[bMpeg1 ? 0 : 1][nBitrate];
    // Example: MPEG-1 at 128 kbit/s and 44100 Hz gives 144 x 128000 / 44100 = 417 in integer
    // division, or 418 with the padding bit. MPEG-2 uses 72 in place of 144.
    const uint32_t nSamples = bMpeg1 ? 1152 : 576;
    // bytes = samples / 8 * bits per second / rate, plus the padding byte.
    return {static_cast<uint32_t>(nSamples / 8 * nKbps * 1000 / kRates[nVersion][nRate] + ((p[2] >> 1) & 1)), nSamples};
}

// The fields are read only when the tag has a LAME extension. Its offsets are 11 peak, 15 radio
// gain, 21 delay and padding, 28 music length, 32 music CRC and 34 tag CRC.
void ReadTag(const std::vector<unsigned char>& bytes, Mp3FrameWalk& walk)
{
    const size_t nFrame = walk.audioStart;
    const std::optional<InfoTagFields> tag = ReadInfoTag(bytes, nFrame);
    if (!tag || !tag->lame)
        return;
    walk.hasTag = true;
    walk.tagFrames = tag->frames.value_or(0);
    walk.tagBytes = tag->bytes.value_or(0);
    if (tag->toc)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(nFrame + *tag->toc), walk.toc.size(), walk.toc.begin());
    const size_t nAt = nFrame + *tag->lame;
    walk.peak = Big(bytes, nAt + 11, 4);
    walk.radioGain = static_cast<uint16_t>(Big(bytes, nAt + 15, 2));
    const uint32_t nDelayPadding = Big(bytes, nAt + 21, 3);
    // 24 bits hold two 12-bit values, so 0x240348 gives delay 0x240 = 576 and padding 0x348 = 840.
    walk.delay = nDelayPadding >> 12;
    walk.padding = nDelayPadding & 0xFFF;
    walk.musicLength = Big(bytes, nAt + 28, 4);
    walk.musicCrc = static_cast<uint16_t>(Big(bytes, nAt + 32, 2));
    walk.tagCrc = static_cast<uint16_t>(Big(bytes, nAt + 34, 2));
    // The tag CRC covers the frame from its first byte up to, but not including, the CRC field.
    walk.computedTagCrc = CrcArc(&bytes[nFrame], nAt + 34 - nFrame);
    // The music CRC covers everything after the tag frame; whole has already shown this to be
    // frames only.
    walk.computedMusicCrc = CrcArc(&bytes[nFrame + walk.frames[0]], bytes.size() - nFrame - walk.frames[0]);
}

}  // namespace

Mp3FrameWalk WalkMp3Frames(const std::string& strPath)
{
    Mp3FrameWalk walk;
    std::ifstream file(strPath, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    walk.audioStart = Id3v2TagBytes(bytes);
    size_t nAt = walk.audioStart;
    while (nAt + 4 <= bytes.size()) {
        const FrameHeader header = ParseHeader(&bytes[nAt]);
        // The walk stops with whole false at a bad header, at a frame running past the end, or at
        // a change of samples per frame.
        if (header.bytes == 0 || nAt + header.bytes > bytes.size() ||
            (walk.frameSamples != 0 && header.samples != walk.frameSamples))
            return walk;
        walk.frameSamples = header.samples;
        walk.frames.push_back(header.bytes);
        nAt += header.bytes;
    }
    // whole holds only when the frames end exactly at the end of the file.
    walk.whole = nAt == bytes.size() && !walk.frames.empty();
    // The tag is read only when the first frame exceeds 200 bytes, the span ReadInfoTag needs for
    // its fields.
    if (walk.whole && walk.frames[0] > 200)
        ReadTag(bytes, walk);
    return walk;
}
