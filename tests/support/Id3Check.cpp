/*
 * Reads what an MP3's tags hold, independently of the encoder. The raw bytes are scanned for an
 * ID3v1 trailer and an APE tag, then libmpg123 parses the ID3v2 tag and its frames are copied into
 * an Id3Facts. InspectId3 runs the byte scan first, so those two flags are set even when libmpg123
 * cannot open the file or finds no ID3v2 tag. Text turns a field's null-separated strings into
 * newline-separated ones.
 */
#include "tests/support/Id3Check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include <mpg123.h>

namespace {

struct HandleCloser
{
    // The file is closed before the handle is freed; unique_ptr calls this on every return.
    void operator()(mpg123_handle* pHandle) const
    {
        mpg123_close(pHandle);
        mpg123_delete(pHandle);
    }
};

// The strings of a field, which mpg123 keeps separated by null bytes.
std::string Text(const mpg123_string& text)
{
    if (!text.p || text.fill == 0)
        return {};
    std::string strText(text.p, text.fill);
    // Trailing nulls are dropped before the replacement so they do not become newlines: "a\0b\0"
    // gives "a\nb". If the field is all nulls, npos + 1 wraps to 0 and everything is erased.
    strText.erase(strText.find_last_not_of('\0') + 1);
    std::replace(strText.begin(), strText.end(), '\0', '\n');
    return strText;
}

void ReadTrailingTags(const std::string& strPath, Id3Facts& facts)
{
    std::ifstream file(strPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An ID3v1 tag fills the last 128 bytes and begins with "TAG"; a shorter file gets false. The
    // APE marker is looked for anywhere in the file.
    facts.hasId3v1 = bytes.size() >= 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0;
    facts.hasApe = bytes.find("APETAGEX") != std::string::npos;
}

}  // namespace

Id3Facts InspectId3(const std::string& strPath)
{
    Id3Facts facts;
    ReadTrailingTags(strPath, facts);
    std::unique_ptr<mpg123_handle, HandleCloser> pHandle(mpg123_new(nullptr, nullptr));
    if (!pHandle)
        return facts;
    // MPG123_PICTURE makes libmpg123 keep APIC frames; without it the pictures list would stay
    // empty.
    mpg123_param(pHandle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_PICTURE, 0);
    if (mpg123_open(pHandle.get(), strPath.c_str()) != MPG123_OK)
        return facts;
    // The tag is parsed on the way to the first audio frame.
    mpg123_framebyframe_next(pHandle.get());
    mpg123_id3v1* pV1 = nullptr;
    mpg123_id3v2* pV2 = nullptr;
    // With no ID3v2 tag, only the byte-scan flags are returned.
    if (!(mpg123_meta_check(pHandle.get()) & MPG123_ID3) || mpg123_id3(pHandle.get(), &pV1, &pV2) != MPG123_OK ||
        !pV2)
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
