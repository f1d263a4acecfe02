// SPDX-License-Identifier: GPL-3.0-or-later
#include "lame_enc/InfoTagLayout.h"

#include <cstring>

#include "lame_enc/Crc16.h"

namespace {

// Assembles four bytes into one value, most significant first; the caller must ensure four bytes
// are there.
uint32_t ReadBig32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Where the Xing/Info header starts: after the frame header, its CRC and
// the side information.
size_t XingOffset(const std::vector<uint8_t>& frame)
{
    // Version bits 3 mean MPEG-1, channel-mode bits 3 mean mono, and a protection bit of 0 means a
    // 2-byte CRC follows the header.
    const bool bMpeg1 = ((frame[1] >> 3) & 3) == 3;
    const bool bMono = (frame[3] >> 6) == 3;
    const bool bCrc = (frame[1] & 1) == 0;
    // For example, MPEG-1 stereo without a CRC gives 4 + 32 = 36, and MPEG-2 mono with a CRC gives
    // 4 + 2 + 9 = 15.
    return 4 + (bCrc ? 2 : 0) + (bMpeg1 ? (bMono ? 17 : 32) : (bMono ? 9 : 17));
}

}  // namespace

std::optional<InfoTagLayout> FindInfoTagLayout(const std::vector<uint8_t>& tagFrame)
{
    // XingOffset reads header bytes 1 and 3, so at least a whole header must be present.
    if (tagFrame.size() < 4)
        return std::nullopt;
    const size_t nXing = XingOffset(tagFrame);
    // The tag ID and its 4-byte flags must both fit before either is read.
    if (tagFrame.size() < nXing + 8 ||
        (std::memcmp(&tagFrame[nXing], "Info", 4) != 0 && std::memcmp(&tagFrame[nXing], "Xing", 4) != 0))
        return std::nullopt;
    InfoTagLayout layout;
    layout.flags = ReadBig32(&tagFrame[nXing + 4]);
    layout.framesField = nXing + 8;
    // Each optional field moves the next one only when its flag bit is set. With flags 0xF, the
    // fields lie at nXing+8, +12 and +16, and the extension at toc + 100 + 4.
    layout.bytesField = layout.framesField + ((layout.flags & InfoTagLayout::kHasFrames) ? 4 : 0);
    layout.toc = layout.bytesField + ((layout.flags & InfoTagLayout::kHasBytes) ? 4 : 0);
    layout.lame = layout.toc + ((layout.flags & InfoTagLayout::kHasToc) ? InfoTagLayout::kTocEntries : 0) +
                  ((layout.flags & InfoTagLayout::kHasScale) ? 4 : 0);
    // The whole extension must fit, so that later writes at its field offsets stay inside the
    // frame.
    if (tagFrame.size() < layout.lame + InfoTagLayout::kLameBytes)
        return std::nullopt;
    return layout;
}

void WriteBigEndian(uint8_t* pField, uint64_t nValue, int nBytes)
{
    // Fills from the last byte backwards, dropping bits above nBytes. For example, nBytes 2 and
    // 0x1234 give 0x12 then 0x34.
    for (int i = nBytes - 1; i >= 0; --i, nValue >>= 8)
        pField[i] = static_cast<uint8_t>(nValue);
}

void UpdateTagCrc(std::vector<uint8_t>& tagFrame, const InfoTagLayout& layout)
{
    // The CRC covers every byte from the frame's start up to the CRC field itself.
    const size_t nCrcField = layout.lame + InfoTagLayout::kTagCrcField;
    WriteBigEndian(&tagFrame[nCrcField], Crc16(tagFrame.data(), nCrcField), 2);
}
