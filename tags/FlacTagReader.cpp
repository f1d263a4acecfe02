// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/FlacTagReader.h"

#include <algorithm>
#include <filesystem>

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>

namespace {

// The number field and the names its total goes by in Vorbis comments.
struct CountedField
{
    const char* pszNumber;
    const char* pszTotals[2];
};

constexpr CountedField kCountedFields[] = {
    {"TRACKNUMBER", {"TRACKTOTAL", "TOTALTRACKS"}},
    {"DISCNUMBER", {"DISCTOTAL", "TOTALDISCS"}},
};

// ID3v2 keeps a number and its total in one frame, as "n/N".
void FoldTotal(TagLib::PropertyMap& fields, const CountedField& counted)
{
    const auto number = fields.find(counted.pszNumber);
    if (number == fields.end() || number->second.size() != 1 || number->second.front().find("/") >= 0)
        return;
    for (const char* pszTotal : counted.pszTotals) {
        const auto total = fields.find(pszTotal);
        if (total == fields.end() || total->second.size() != 1)
            continue;
        number->second = TagLib::StringList(number->second.front() + "/" + total->second.front());
        fields.erase(pszTotal);
        return;
    }
}

TagPicture ToTagPicture(const TagLib::FLAC::Picture& picture)
{
    return {static_cast<int>(picture.type()), picture.mimeType(), picture.description(), picture.data()};
}

}  // namespace

TagLib::PropertyMap Mp3FieldsFromFlac(const TagLib::PropertyMap& flacFields)
{
    TagLib::PropertyMap fields;
    for (const auto& [key, values] : flacFields) {
        // Loudness measured on the source no longer holds after the filters.
        if (!key.startsWith("REPLAYGAIN_"))
            fields.insert(key, values);
    }
    for (const CountedField& counted : kCountedFields)
        FoldTotal(fields, counted);
    return fields;
}

std::optional<TagContent> ReadFlacTags(const std::string& strPath, const TagOverrides& overrides)
{
    TagLib::FLAC::File file(strPath.c_str(), false);
    if (!file.isValid())
        return std::nullopt;
    TagContent content;
    // Before the totals are folded, so a track's own number meets the image's total.
    TagLib::PropertyMap fields = file.properties();
    ApplyTagOverrides(fields, overrides);
    content.fields = Mp3FieldsFromFlac(fields);
    for (const TagLib::FLAC::Picture* pPicture : file.pictureList())
        content.pictures.push_back(ToTagPicture(*pPicture));
    std::stable_partition(content.pictures.begin(), content.pictures.end(),
                          [](const TagPicture& picture) { return picture.type == TagLib::FLAC::Picture::FrontCover; });
    return content;
}

std::string ReadFlacAlbum(const std::string& strFlac)
{
    // A FIFO or a device named *.flac would block the reader; the probe reports it.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(strFlac, ec))
        return {};
    TagLib::FLAC::File file(strFlac.c_str(), false);
    if (!file.isValid())
        return {};
    const TagLib::StringList albums = file.properties()["ALBUM"];
    return albums.isEmpty() ? std::string() : albums.front().to8Bit(true);
}
