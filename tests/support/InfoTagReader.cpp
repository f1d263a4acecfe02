// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/InfoTagReader.h"

namespace {

uint32_t BigEndian32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

size_t Id3v2TagBytes(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < 10 || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3')
        return 0;
    // The size is synchsafe, seven bits per byte: 00 00 02 01 gives 2<<7 | 1 = 257, so the whole
    // tag is 267 bytes.
    const size_t nBody = (size_t{bytes[6]} << 21) | (size_t{bytes[7]} << 14) | (size_t{bytes[8]} << 7) | bytes[9];
    const bool bFooter = (bytes[5] & 0x10) != 0;
    // Header flag 0x10 marks a 10-byte footer after the body.
    return 10 + nBody + (bFooter ? 10 : 0);
}

std::optional<InfoTagFields> ReadInfoTag(const std::vector<unsigned char>& bytes, size_t nFrame)
{
    // Header, CRC and side information come first; the tag needs its fields
    // and the LAME extension within the frame's first 200 bytes.
    if (bytes.size() < nFrame + 200 || bytes[nFrame] != 0xFF || (bytes[nFrame + 1] & 0xE0) != 0xE0)
        return std::nullopt;
    const unsigned char* p = &bytes[nFrame];
    // Version bits 11 mean MPEG-1, channel mode 11 means mono, and a protection bit of 0 means a
    // 2-byte CRC follows the header.
    const bool bMpeg1 = ((p[1] >> 3) & 3) == 3;
    const bool bMono = (p[3] >> 6) == 3;
    const bool bCrc = (p[1] & 1) == 0;
    // The side information is 32 bytes for MPEG-1 stereo, 17 for MPEG-1 mono, 17 for MPEG-2/2.5
    // stereo and 9 for mono. For example, MPEG-1 stereo without CRC puts the tag id at byte 36.
    size_t nAt = 4 + (bCrc ? 2 : 0) + (bMpeg1 ? (bMono ? 17 : 32) : (bMono ? 9 : 17));
    InfoTagFields tag;
    tag.id.assign(p + nAt, p + nAt + 4);
    if (tag.id != "Info" && tag.id != "Xing")
        return std::nullopt;
    // Flag bits 1, 2, 4 and 8 mark frames, bytes, TOC and quality, stored in that order. An absent
    // field takes no space, so later offsets move up.
    const uint32_t nFlags = BigEndian32(p + nAt + 4);
    nAt += 8;
    if (nFlags & 1) {
        tag.frames = BigEndian32(p + nAt);
        nAt += 4;
    }
    if (nFlags & 2) {
        tag.bytes = BigEndian32(p + nAt);
        nAt += 4;
    }
    if (nFlags & 4) {
        tag.toc = nAt;
        nAt += 100;
    }
    if (nFlags & 8) {
        tag.quality = BigEndian32(p + nAt);
        nAt += 4;
    }
    // The LAME extension counts only if its 36 bytes lie inside the file; the offset is relative
    // to the frame start.
    if (nFrame + nAt + 36 <= bytes.size() && std::string(p + nAt, p + nAt + 4) == "LAME")
        tag.lame = nAt;
    return tag;
}
