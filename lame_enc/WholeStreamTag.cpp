// SPDX-License-Identifier: GPL-3.0-or-later
#include "lame_enc/WholeStreamTag.h"

#include <algorithm>

#include "lame_enc/InfoTagLayout.h"
#include "lame_enc/StreamTally.h"

std::vector<uint8_t> ReadTagFrame(lame_t pLame)
{
    // The first call, with no buffer, asks for the size; if the second call returns a different
    // length the frame is left empty rather than partly filled.
    std::vector<uint8_t> tagFrame(lame_get_lametag_frame(pLame, nullptr, 0));
    if (!tagFrame.empty() && lame_get_lametag_frame(pLame, tagFrame.data(), tagFrame.size()) != tagFrame.size())
        tagFrame.clear();
    return tagFrame;
}

bool PatchWholeStreamTag(std::vector<uint8_t>& tagFrame, const CStreamTally& tally, uint64_t nSamples,
                         uint32_t nFrameSamples)
{
    const std::optional<InfoTagLayout> layout = FindInfoTagLayout(tagFrame);
    if (!layout)
        return false;
    uint8_t* pDelayPadding = &tagFrame[layout->lame + InfoTagLayout::kDelayPaddingField];
    // The tag frame itself counts towards the stream's bytes, as well as every audio frame.
    const uint64_t nAllBytes = tagFrame.size() + tally.Bytes();
    // The delay is the top 12 bits of the three-byte field and the padding the low 12, hence 0xFFF
    // as the padding's limit.
    const uint32_t nDelay = (uint32_t{pDelayPadding[0]} << 4) | (pDelayPadding[1] >> 4);
    const uint64_t nCoded = uint64_t{tally.Frames()} * nFrameSamples;
    // Example: 100 frames of 1152 samples code 115200; with 114000 input samples and a delay of
    // 576 the padding is 624. Too few coded samples, padding beyond 12 bits or a byte count beyond
    // the 32-bit fields leave the frame untouched.
    if (nCoded < nSamples + nDelay || nCoded - nSamples - nDelay > 0xFFF || nAllBytes > UINT32_MAX)
        return false;
    const uint32_t nPadding = static_cast<uint32_t>(nCoded - nSamples - nDelay);

    if (layout->flags & InfoTagLayout::kHasFrames)
        WriteBigEndian(&tagFrame[layout->framesField], tally.Frames(), 4);
    if (layout->flags & InfoTagLayout::kHasBytes)
        WriteBigEndian(&tagFrame[layout->bytesField], nAllBytes, 4);
    if (layout->flags & InfoTagLayout::kHasToc) {
        // Entry i: where the frame at i% of the frames starts, in 256ths of
        // the stream counted from the tag frame, as LAME counts it.
        for (size_t i = 0; i < InfoTagLayout::kTocEntries; ++i) {
            // With 1000 frames, entry 50 asks for frame 500; BytesBefore answers with the nearest
            // sampled frame at or below it.
            const uint64_t nFrame = i * uint64_t{tally.Frames()} / InfoTagLayout::kTocEntries;
            const uint64_t nOffset = tagFrame.size() + tally.BytesBefore(nFrame);
            // With no audio frames the offset equals the whole stream and the ratio reaches 256,
            // which the min keeps from wrapping to 0.
            tagFrame[layout->toc + i] = static_cast<uint8_t>(std::min<uint64_t>(255, 256 * nOffset / nAllBytes));
        }
    }
    // The high nibble of the middle byte is the low part of the delay and is kept.
    pDelayPadding[1] = static_cast<uint8_t>((pDelayPadding[1] & 0xF0) | (nPadding >> 8));
    pDelayPadding[2] = static_cast<uint8_t>(nPadding);
    WriteBigEndian(&tagFrame[layout->lame + InfoTagLayout::kMusicBytesField], nAllBytes, 4);
    WriteBigEndian(&tagFrame[layout->lame + InfoTagLayout::kMusicCrcField], tally.MusicCrc(), 2);
    UpdateTagCrc(tagFrame, *layout);
    return true;
}
