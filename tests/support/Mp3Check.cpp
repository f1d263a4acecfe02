// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Mp3Check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include <mpg123.h>

#include "tests/support/InfoTagReader.h"

namespace {

// Closes the file before freeing the handle.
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
    // Gapless is set or cleared explicitly, whatever the library default, so the frame-walking
    // handle sees every frame, including padding-only ones.
    mpg123_param(pHandle.get(), bGapless ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    if (mpg123_open(pHandle.get(), strPath.c_str()) != MPG123_OK)
        return nullptr;
    return pHandle;
}

// Reads the tag of the first frame, which follows the ID3v2 tag if there is one.
void ReadFirstFrameTag(const std::string& strPath, Mp3Facts& facts)
{
    std::ifstream file(strPath, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The first frame is taken to start right after the ID3v2 tag, or at 0 without one.
    const size_t nFrame = Id3v2TagBytes(bytes);
    const std::optional<InfoTagFields> tag = ReadInfoTag(bytes, nFrame);
    if (!tag)
        return;
    facts.tagId = tag->id;
    // Absent fields become 0, which makes infoTagFirst false.
    facts.tagFrames = tag->frames.value_or(0);
    facts.tagBytes = tag->bytes.value_or(0);
    facts.tagHasSeekTable = tag->toc.has_value();
    if (tag->quality)
        facts.tagQuality = static_cast<int>(*tag->quality);
    // The LAME extension: a 9-byte version string, then revision and method.
    if (tag->lame)
        facts.lameVbrMethod = bytes[nFrame + *tag->lame + 9] & 0x0F;
    // Only the first 400 bytes of the frame are searched for "LAME", or fewer if the file ends
    // sooner.
    const auto itFrame = bytes.begin() + static_cast<std::ptrdiff_t>(nFrame);
    const std::string strFrame(itFrame,
                               itFrame + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size() - nFrame, 400)));
    facts.infoTagFirst = strFrame.find("LAME") != std::string::npos && facts.tagFrames > 0 && facts.tagBytes > 0;
}

// The strings of a field, which mpg123 keeps separated by null bytes.
std::string Text(const mpg123_string& text)
{
    if (!text.p || text.fill == 0)
        return {};
    std::string strText(text.p, text.fill);
    // Trailing nulls are cut first so that they do not turn into newlines; a field of nulls only
    // becomes empty.
    strText.erase(strText.find_last_not_of('\0') + 1);
    std::replace(strText.begin(), strText.end(), '\0', '\n');
    return strText;
}

void ReadTrailingTags(const std::string& strPath, Id3Facts& facts)
{
    std::ifstream file(strPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // ID3v1 needs "TAG" at 128 bytes from the end; the APE marker may be anywhere.
    facts.hasId3v1 = bytes.size() >= 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0;
    facts.hasApe = bytes.find("APETAGEX") != std::string::npos;
}

}  // namespace

// Two handles read the same file. The gapless one gives the trimmed decoded length, and the other
// walks frames untrimmed so every frame's bitrate is listed. The first frame's tag is read last
// from the raw bytes.
Mp3Facts InspectMp3(const std::string& strPath)
{
    Mp3Facts facts;
    HandlePtr pDecoder = OpenQuiet(strPath, true);
    HandlePtr pFrames = OpenQuiet(strPath, false);
    if (!pDecoder || !pFrames)
        return facts;
    int nEncoding = 0;
    // The output format is queried before reading so that the byte count can later be turned into
    // samples.
    if (mpg123_getformat(pDecoder.get(), &facts.rate, &facts.channels, &nEncoding) != MPG123_OK)
        return facts;
    facts.opened = true;

    unsigned char buffer[16384];
    size_t nDone = 0;
    int64_t nBytes = 0;
    int nResult = MPG123_OK;
    // Each OK or NEW_FORMAT call adds its bytes. The call that ends the loop can also deliver
    // bytes, so its nDone is added after the loop.
    while ((nResult = mpg123_read(pDecoder.get(), buffer, sizeof(buffer), &nDone)) == MPG123_OK ||
           nResult == MPG123_NEW_FORMAT)
        nBytes += static_cast<int64_t>(nDone);
    nBytes += static_cast<int64_t>(nDone);
    // For example, 4608 bytes of stereo 16-bit audio give 4608 / (2 x 2) = 1152 samples per
    // channel.
    facts.samplesPerChannel = nBytes / (facts.channels * mpg123_encsize(nEncoding));

    // One bitrate is recorded per frame; mpg123_info2 describes the frame just read.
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
    // PICTURE keeps the APIC data, and QUIET silences the library's messages.
    mpg123_param(pHandle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_PICTURE, 0);
    if (mpg123_open(pHandle.get(), strPath.c_str()) != MPG123_OK)
        return facts;
    // The tag is parsed on the way to the first audio frame.
    mpg123_framebyframe_next(pHandle.get());
    mpg123_id3v1* pV1 = nullptr;
    mpg123_id3v2* pV2 = nullptr;
    // Without an ID3v2 tag, only the trailing-tag flags are filled.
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
