// SPDX-License-Identifier: GPL-3.0-or-later
#include "lame_enc/InfoTagWriter.h"

#include <cstdio>
#include <memory>

#include "lame_enc/BladeEncoder.h"

namespace {

// Lets the unique_ptr close the file on each early return.
struct FileCloser
{
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

// Where the audio starts: after an ID3v2 tag (10-byte header, syncsafe size,
// optional 10-byte footer).
long AudioStart(std::FILE* pFile)
{
    // Reads from the file's start, since it was just opened. A short read or no "ID3" marker means
    // the audio starts at 0.
    unsigned char header[10];
    if (std::fread(header, 1, sizeof(header), pFile) != sizeof(header) || header[0] != 'I' || header[1] != 'D' ||
        header[2] != '3')
        return 0;
    // The size is syncsafe, giving 7 bits per byte. For example, bytes 00 00 02 01 give 2<<7 | 1 =
    // 257, so the audio starts at 267.
    const long nSize = (long{header[6] & 0x7F} << 21) | (long{header[7] & 0x7F} << 14) | (long{header[8] & 0x7F} << 7) |
                       long{header[9] & 0x7F};
    const bool bFooter = (header[5] & 0x10) != 0;
    return 10 + nSize + (bFooter ? 10 : 0);
}

// Same sync, version, layer, protection, bitrate and sampling rate.
bool SameFrameFormat(const unsigned char* pFrame, const std::vector<uint8_t>& tagFrame)
{
    // Byte 1 must match wholly, and byte 2 only in its top six bits (bitrate and rate index), so
    // padding and the private bit may differ.
    return pFrame[0] == 0xFF && (pFrame[1] & 0xE0) == 0xE0 && pFrame[1] == tagFrame[1] &&
           (pFrame[2] & 0xFC) == (tagFrame[2] & 0xFC);
}

}  // namespace

uint32_t WriteInfoTag(const char* pszPath, const std::vector<uint8_t>& tagFrame)
{
    if (tagFrame.size() < 4)
        return kEncoderNoTag;
    // "r+b" updates an existing file without truncating it and fails when it is missing.
    std::unique_ptr<std::FILE, FileCloser> pFile(std::fopen(pszPath, "r+b"));
    if (!pFile)
        return kEncoderFileError;
    const long nStart = AudioStart(pFile.get());
    unsigned char frameHeader[4];
    if (std::fseek(pFile.get(), nStart, SEEK_SET) != 0 ||
        std::fread(frameHeader, 1, sizeof(frameHeader), pFile.get()) != sizeof(frameHeader))
        return kEncoderFileError;
    if (!SameFrameFormat(frameHeader, tagFrame))
        return kEncoderNoTag;
    // The second seek returns to the frame's start after the header read. C also needs a seek
    // between a read and a write on an update stream.
    if (std::fseek(pFile.get(), nStart, SEEK_SET) != 0 ||
        std::fwrite(tagFrame.data(), 1, tagFrame.size(), pFile.get()) != tagFrame.size())
        return kEncoderFileError;
    // Released and closed by hand, so that an error while flushing the written tag is reported
    // instead of lost.
    return std::fclose(pFile.release()) == 0 ? kEncoderOk : kEncoderFileError;
}
