// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Mp3Check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include <mpg123.h>

namespace {

struct HandleCloser
{
    void operator()(mpg123_handle* pHandle) const
    {
        mpg123_close(pHandle);
        mpg123_delete(pHandle);
    }
};
using HandlePtr = std::unique_ptr<mpg123_handle, HandleCloser>;

// bGapless: trim the decoded length by the tag's delay and padding (which
// also hides frames that hold padding only).
HandlePtr OpenQuiet(const std::string& strPath, bool bGapless)
{
    HandlePtr pHandle(mpg123_new(nullptr, nullptr));
    if (!pHandle)
        return nullptr;
    mpg123_param(pHandle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(pHandle.get(), bGapless ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    if (mpg123_open(pHandle.get(), strPath.c_str()) != MPG123_OK)
        return nullptr;
    return pHandle;
}

uint32_t BigEndian32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Bytes taken by an ID3v2 tag at the start of the file, 0 without one.
size_t Id3v2Size(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < 10 || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3')
        return 0;
    const size_t nBody = (size_t{bytes[6]} << 21) | (size_t{bytes[7]} << 14) | (size_t{bytes[8]} << 7) | bytes[9];
    const bool bFooter = (bytes[5] & 0x10) != 0;
    return 10 + nBody + (bFooter ? 10 : 0);
}

// Reads the tag of the first frame, which follows the ID3v2 tag if there is one.
void ReadFirstFrameTag(const std::string& strPath, Mp3Facts& facts)
{
    std::ifstream file(strPath, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    bytes.erase(bytes.begin(), bytes.begin() + std::min(bytes.size(), Id3v2Size(bytes)));
    if (bytes.size() < 200 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return;
    const bool bMpeg1 = ((bytes[1] >> 3) & 3) == 3;
    const bool bMono = (bytes[3] >> 6) == 3;
    const bool bCrc = (bytes[1] & 1) == 0;
    const size_t nSideInfo = bMpeg1 ? (bMono ? 17 : 32) : (bMono ? 9 : 17);
    const size_t nTag = 4 + (bCrc ? 2 : 0) + nSideInfo;
    const std::string strId(bytes.begin() + nTag, bytes.begin() + nTag + 4);
    if (strId != "Info" && strId != "Xing")
        return;
    facts.tagId = strId;
    const uint32_t nFlags = BigEndian32(&bytes[nTag + 4]);
    size_t nField = nTag + 8;
    if (nFlags & 1) {
        facts.tagFrames = BigEndian32(&bytes[nField]);
        nField += 4;
    }
    if (nFlags & 2) {
        facts.tagBytes = BigEndian32(&bytes[nField]);
        nField += 4;
    }
    if (nFlags & 4) {
        facts.tagHasSeekTable = true;
        nField += 100;
    }
    if (nFlags & 8) {
        facts.tagQuality = static_cast<int>(BigEndian32(&bytes[nField]));
        nField += 4;
    }
    // The LAME extension: a 9-byte version string, then revision and method.
    if (bytes.size() > nField + 9 && std::string(bytes.begin() + nField, bytes.begin() + nField + 4) == "LAME")
        facts.lameVbrMethod = bytes[nField + 9] & 0x0F;
    const std::string strFrame(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 400));
    facts.infoTagFirst = strFrame.find("LAME") != std::string::npos && facts.tagFrames > 0 && facts.tagBytes > 0;
}

// The strings of a field, which mpg123 keeps separated by null bytes.
std::string Text(const mpg123_string& text)
{
    if (!text.p || text.fill == 0)
        return {};
    std::string strText(text.p, text.fill);
    strText.erase(strText.find_last_not_of('\0') + 1);
    std::replace(strText.begin(), strText.end(), '\0', '\n');
    return strText;
}

void ReadTrailingTags(const std::string& strPath, Id3Facts& facts)
{
    std::ifstream file(strPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    facts.hasId3v1 = bytes.size() >= 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0;
    facts.hasApe = bytes.find("APETAGEX") != std::string::npos;
}

}  // namespace

Mp3Facts InspectMp3(const std::string& strPath)
{
    Mp3Facts facts;
    HandlePtr pDecoder = OpenQuiet(strPath, true);
    HandlePtr pFrames = OpenQuiet(strPath, false);
    if (!pDecoder || !pFrames)
        return facts;
    int nEncoding = 0;
    if (mpg123_getformat(pDecoder.get(), &facts.rate, &facts.channels, &nEncoding) != MPG123_OK)
        return facts;
    facts.opened = true;

    unsigned char buffer[16384];
    size_t nDone = 0;
    int64_t nBytes = 0;
    int nResult = MPG123_OK;
    while ((nResult = mpg123_read(pDecoder.get(), buffer, sizeof(buffer), &nDone)) == MPG123_OK ||
           nResult == MPG123_NEW_FORMAT)
        nBytes += static_cast<int64_t>(nDone);
    nBytes += static_cast<int64_t>(nDone);
    facts.samplesPerChannel = nBytes / (facts.channels * mpg123_encsize(nEncoding));

    while ((nResult = mpg123_framebyframe_next(pFrames.get())) == MPG123_OK || nResult == MPG123_NEW_FORMAT) {
        mpg123_frameinfo2 info{};
        mpg123_info2(pFrames.get(), &info);
        facts.frameBitrates.push_back(info.bitrate);
    }
    ReadFirstFrameTag(strPath, facts);
    return facts;
}

Id3Facts InspectId3(const std::string& strPath)
{
    Id3Facts facts;
    ReadTrailingTags(strPath, facts);
    HandlePtr pHandle(mpg123_new(nullptr, nullptr));
    if (!pHandle)
        return facts;
    mpg123_param(pHandle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_PICTURE, 0);
    if (mpg123_open(pHandle.get(), strPath.c_str()) != MPG123_OK)
        return facts;
    // The tag is parsed on the way to the first audio frame.
    mpg123_framebyframe_next(pHandle.get());
    mpg123_id3v1* pV1 = nullptr;
    mpg123_id3v2* pV2 = nullptr;
    if (!(mpg123_meta_check(pHandle.get()) & MPG123_ID3) || mpg123_id3(pHandle.get(), &pV1, &pV2) != MPG123_OK || !pV2)
        return facts;
    facts.hasId3v2 = true;
    facts.version = pV2->version;
    for (size_t i = 0; i < pV2->texts; ++i)
        facts.texts[std::string(pV2->text[i].id, 4)] = Text(pV2->text[i].text);
    for (size_t i = 0; i < pV2->extras; ++i)
        facts.userTexts[Text(pV2->extra[i].description)] = Text(pV2->extra[i].text);
    for (size_t i = 0; i < pV2->comments; ++i)
        facts.comments.push_back(Text(pV2->comment_list[i].text));
    for (size_t i = 0; i < pV2->pictures; ++i) {
        const mpg123_picture& picture = pV2->picture[i];
        facts.pictures.push_back({picture.type, Text(picture.mime_type), Text(picture.description),
                                  std::string(reinterpret_cast<const char*>(picture.data), picture.size)});
    }
    return facts;
}
