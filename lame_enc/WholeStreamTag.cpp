// SPDX-License-Identifier: GPL-3.0-or-later
#include "lame_enc/WholeStreamTag.h"

#include <algorithm>
#include <cstring>

#include "lame_enc/Crc16.h"
#include "lame_enc/StreamTally.h"

namespace {

constexpr uint32_t kHasFrames = 1;
constexpr uint32_t kHasBytes = 2;
constexpr uint32_t kHasToc = 4;
constexpr uint32_t kHasScale = 8;
constexpr size_t kTocEntries = 100;
constexpr size_t kLameTagBytes = 36;

uint32_t ReadBig32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void WriteBig(uint8_t* p, uint64_t nValue, int nBytes)
{
    for (int i = nBytes - 1; i >= 0; --i, nValue >>= 8)
        p[i] = static_cast<uint8_t>(nValue);
}

// Where the Xing/Info header starts: after the frame header, its CRC and
// the side information.
size_t XingOffset(const std::vector<uint8_t>& frame)
{
    const bool bMpeg1 = ((frame[1] >> 3) & 3) == 3;
    const bool bMono = (frame[3] >> 6) == 3;
    const bool bCrc = (frame[1] & 1) == 0;
    return 4 + (bCrc ? 2 : 0) + (bMpeg1 ? (bMono ? 17 : 32) : (bMono ? 9 : 17));
}

}  // namespace

std::vector<uint8_t> ReadTagFrame(lame_t pLame)
{
    std::vector<uint8_t> tagFrame(lame_get_lametag_frame(pLame, nullptr, 0));
    if (!tagFrame.empty() && lame_get_lametag_frame(pLame, tagFrame.data(), tagFrame.size()) != tagFrame.size())
        tagFrame.clear();
    return tagFrame;
}

bool PatchWholeStreamTag(std::vector<uint8_t>& tagFrame, const CStreamTally& tally, uint64_t nSamples,
                         uint32_t nFrameSamples)
{
    if (tagFrame.size() < 4)
        return false;
    const size_t nXing = XingOffset(tagFrame);
    if (tagFrame.size() < nXing + 8 ||
        (std::memcmp(&tagFrame[nXing], "Info", 4) != 0 && std::memcmp(&tagFrame[nXing], "Xing", 4) != 0))
        return false;
    const uint32_t nFlags = ReadBig32(&tagFrame[nXing + 4]);
    const size_t nFramesField = nXing + 8;
    const size_t nBytesField = nFramesField + ((nFlags & kHasFrames) ? 4 : 0);
    const size_t nToc = nBytesField + ((nFlags & kHasBytes) ? 4 : 0);
    const size_t nLame = nToc + ((nFlags & kHasToc) ? kTocEntries : 0) + ((nFlags & kHasScale) ? 4 : 0);
    if (tagFrame.size() < nLame + kLameTagBytes)
        return false;

    const uint64_t nAllBytes = tagFrame.size() + tally.Bytes();
    const uint32_t nDelay = (uint32_t{tagFrame[nLame + 21]} << 4) | (tagFrame[nLame + 22] >> 4);
    const uint64_t nCoded = uint64_t{tally.Frames()} * nFrameSamples;
    if (nCoded < nSamples + nDelay || nCoded - nSamples - nDelay > 0xFFF || nAllBytes > UINT32_MAX)
        return false;
    const uint32_t nPadding = static_cast<uint32_t>(nCoded - nSamples - nDelay);

    if (nFlags & kHasFrames)
        WriteBig(&tagFrame[nFramesField], tally.Frames(), 4);
    if (nFlags & kHasBytes)
        WriteBig(&tagFrame[nBytesField], nAllBytes, 4);
    if (nFlags & kHasToc) {
        // Entry i: where the frame at i% of the frames starts, in 256ths of
        // the stream counted from the tag frame, as LAME counts it.
        for (size_t i = 0; i < kTocEntries; ++i) {
            const uint64_t nFrame = i * uint64_t{tally.Frames()} / kTocEntries;
            const uint64_t nOffset = tagFrame.size() + tally.BytesBefore(nFrame);
            tagFrame[nToc + i] = static_cast<uint8_t>(std::min<uint64_t>(255, 256 * nOffset / nAllBytes));
        }
    }
    tagFrame[nLame + 22] = static_cast<uint8_t>((tagFrame[nLame + 22] & 0xF0) | (nPadding >> 8));
    tagFrame[nLame + 23] = static_cast<uint8_t>(nPadding);
    WriteBig(&tagFrame[nLame + 28], nAllBytes, 4);
    WriteBig(&tagFrame[nLame + 32], tally.MusicCrc(), 2);
    WriteBig(&tagFrame[nLame + 34], Crc16(tagFrame.data(), nLame + 34), 2);
    return true;
}
