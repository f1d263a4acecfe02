// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/Mp3TagWriter.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

namespace {

namespace ID3v2 = TagLib::ID3v2;

// Frames of ID3v2.4 that ID3v2.3 lacks: TagLib drops them when it writes
// v2.3, so their fields go into user text frames instead.
bool IsOnlyInVersion4(const TagLib::ByteVector& frameId)
{
    static constexpr const char* kIds[] = {"TDEN", "TDRL", "TDTG", "TMOO", "TPRO", "TSOA", "TSOP", "TSOT", "TSST"};
    for (const char* pszId : kIds)
        if (frameId == pszId)
            return true;
    return false;
}

// The frame TagLib makes of a field, asked for each field on its own.
bool HasOnlyVersion4Frame(const TagLib::String& key, const TagLib::StringList& values)
{
    const std::unique_ptr<ID3v2::Frame> pFrame(ID3v2::Frame::createTextualFrame(key, values));
    return IsOnlyInVersion4(pFrame->frameID());
}

void AddFields(ID3v2::Tag& tag, const TagLib::PropertyMap& fields)
{
    TagLib::PropertyMap standard;
    TagLib::PropertyMap userText;
    for (const auto& [key, values] : fields)
        (HasOnlyVersion4Frame(key, values) ? userText : standard).insert(key, values);
    // Replaces every frame the tag holds, so it comes first.
    tag.setProperties(standard);
    for (const auto& [key, values] : userText)
        tag.addFrame(new ID3v2::UserTextIdentificationFrame(key, values));
}

void AddPictures(ID3v2::Tag& tag, const std::vector<TagPicture>& pictures)
{
    for (const TagPicture& picture : pictures) {
        auto* pFrame = new ID3v2::AttachedPictureFrame;
        pFrame->setType(static_cast<ID3v2::AttachedPictureFrame::Type>(picture.type));
        pFrame->setMimeType(picture.mimeType);
        pFrame->setDescription(picture.description);
        pFrame->setPicture(picture.data);
        tag.addFrame(pFrame);
    }
}

// A frame of the same name goes first: a field is set, not added twice.
void SetUserTexts(ID3v2::Tag& tag, const UserTextFields& fields)
{
    for (const auto& [strName, strValue] : fields) {
        const TagLib::String name(strName, TagLib::String::UTF8);
        while (ID3v2::UserTextIdentificationFrame* pOld = ID3v2::UserTextIdentificationFrame::find(&tag, name))
            tag.removeFrame(pOld);
        tag.addFrame(new ID3v2::UserTextIdentificationFrame(
            name, TagLib::StringList(TagLib::String(strValue, TagLib::String::UTF8))));
    }
}

// TagLib makes its frames UTF-8, which v2.3 writes as UTF-16 throughout.
// Asked for Latin-1, it still switches a frame to UTF-16 when its text needs it.
void PreferLatin1(const ID3v2::FrameList& frames)
{
    constexpr auto kLatin1 = TagLib::String::Latin1;
    for (ID3v2::Frame* pFrame : frames) {
        if (auto* pText = dynamic_cast<ID3v2::TextIdentificationFrame*>(pFrame))
            pText->setTextEncoding(kLatin1);
        else if (auto* pComment = dynamic_cast<ID3v2::CommentsFrame*>(pFrame))
            pComment->setTextEncoding(kLatin1);
        else if (auto* pLyrics = dynamic_cast<ID3v2::UnsynchronizedLyricsFrame*>(pFrame))
            pLyrics->setTextEncoding(kLatin1);
        else if (auto* pPicture = dynamic_cast<ID3v2::AttachedPictureFrame*>(pFrame))
            pPicture->setTextEncoding(kLatin1);
    }
}

// ID3v2.3 has no separator between the values of a text frame but "/"; the
// NUL that TagLib writes is v2.4's, and v2.3 readers show only the first value.
void JoinValuesWithSlash(const ID3v2::FrameList& frames)
{
    for (ID3v2::Frame* pFrame : frames) {
        auto* pText = dynamic_cast<ID3v2::TextIdentificationFrame*>(pFrame);
        // The people lists hold role/name pairs, which TagLib turns into
        // v2.3's IPLS frame itself; joined, they would be lost.
        if (!pText || pFrame->frameID() == "TIPL" || pFrame->frameID() == "TMCL")
            continue;
        // A user text frame's first field is its description, which stays.
        auto* pUserText = dynamic_cast<ID3v2::UserTextIdentificationFrame*>(pText);
        TagLib::StringList values = pText->fieldList();
        if (pUserText && !values.isEmpty())
            values.erase(values.begin());
        if (values.size() < 2)
            continue;
        const TagLib::String joined = values.toString("/");
        if (pUserText)
            pUserText->setText(joined);
        else
            pText->setText(joined);
    }
}

// TagLib tells only that it failed; the system tells why.
std::string WriteFailureReason(const std::string& strPath)
{
    if (::access(strPath.c_str(), R_OK | W_OK) != 0)
        return std::strerror(errno);
    return "the tag could not be written";
}

// Opens the MP3, has fnEdit change its ID3v2 tag (made when missing) and
// saves it as the file's only tag.
bool EditMp3Tag(const std::string& strPath, const std::function<void(ID3v2::Tag&)>& fnEdit, std::string& strReason)
{
    TagLib::MPEG::File file(strPath.c_str(), false);
    if (!file.isOpen() || file.readOnly()) {
        strReason = WriteFailureReason(strPath);
        return false;
    }
    ID3v2::Tag& tag = *file.ID3v2Tag(true);
    fnEdit(tag);
    JoinValuesWithSlash(tag.frameList());
    PreferLatin1(tag.frameList());
    if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, ID3v2::v3, TagLib::File::DoNotDuplicate)) {
        strReason = WriteFailureReason(strPath);
        return false;
    }
    return true;
}

}  // namespace

bool WriteMp3Tag(const std::string& strPath, const TagContent& content, std::string& strReason)
{
    return EditMp3Tag(
        strPath,
        [&content](ID3v2::Tag& tag) {
            AddFields(tag, content.fields);
            AddPictures(tag, content.pictures);
            SetUserTexts(tag, content.userTexts);
        },
        strReason);
}

bool SetMp3UserTextFrames(const std::string& strPath, const UserTextFields& fields, std::string& strReason)
{
    return EditMp3Tag(
        strPath, [&fields](ID3v2::Tag& tag) { SetUserTexts(tag, fields); }, strReason);
}
