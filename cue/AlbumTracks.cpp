// SPDX-License-Identifier: GPL-3.0-or-later
#include "cue/AlbumTracks.h"

#include "platform/Format.h"

namespace {

// An empty value counts as absent. An empty track TITLE therefore adds no tag, and an empty track
// PERFORMER falls back to the sheet's.
const std::string* Find(const CueFields& fields, const char* pszKey)
{
    const auto it = fields.find(pszKey);
    return it == fields.end() || it->second.empty() ? nullptr : &it->second;
}

// For example, 4530 frames: 4530/75 = 60 seconds, giving 1 minute, 0 seconds and frame 4530 % 75 =
// 30, so "01:00:30".
std::string FormatFrames(CueFrames nFrames)
{
    return StringFormat("%02lld:%02lld:%02lld", static_cast<long long>(nFrames / 75 / 60),
                        static_cast<long long>(nFrames / 75 % 60), static_cast<long long>(nFrames % 75));
}

}  // namespace

// The formula is frames × rate / 75 rounded to nearest, done in integers as (2·frames·rate + 75) /
// 150. For example, 1 frame at 32000 Hz gives 64075/150 = 427, since the exact value is 426.67.
uint64_t FramesToSamples(CueFrames nFrames, uint32_t nRate)
{
    // At 44.1 kHz a frame is exactly 588 samples; elsewhere the nearest sample.
    return (static_cast<uint64_t>(nFrames) * nRate * 2 + 75) / 150;
}

// nTotal counts tracks across every FILE, so TRACKNUMBER's total covers the whole sheet. For
// example, at 44100 Hz with starts 00:00:00 and 03:00:00, the second start is 180 × 44100 =
// 7938000, giving spans [0,7938000) and [7938000,total).
std::optional<std::vector<TrackSpan>> SplitImage(const CueSheet& sheet, const CueFile& file, const ImageFacts& image,
                                                 std::string& strReason)
{
    std::vector<TrackSpan> spans;
    const size_t nTotal = sheet.TrackCount();
    for (size_t i = 0; i < file.tracks.size(); ++i) {
        const CueTrack& track = file.tracks[i];
        const uint64_t nStart = FramesToSamples(track.start, image.sampleRate);
        // Spans are pushed once per track, so spans[i-1] is the previous track. Equal starts would
        // leave that track empty.
        if (i > 0 && nStart <= spans[i - 1].firstSample) {
            strReason = StringFormat("tracks %d and %d start at the same sample", spans[i - 1].number, track.number);
            return std::nullopt;
        }
        // A start equal to the total is refused too, since it would leave an empty last track.
        if (nStart >= image.totalSamples) {
            strReason = StringFormat("track %d starts at %s, past the end of %s", track.number,
                                     FormatFrames(track.start).c_str(), file.name.c_str());
            return std::nullopt;
        }
        // Audio before the first INDEX 01 is kept in the first track.
        spans.push_back(
            {track.number, i == 0 ? 0 : nStart, image.totalSamples, TrackTagsOf(sheet, track, nTotal, image.comments)});
        if (i > 0)
            spans[i - 1].endSample = nStart;
    }
    return spans;
}

// Track values take precedence over the sheet's for ARTIST, DATE, GENRE and COMPOSER. ALBUM and
// ALBUMARTIST come from the sheet only.
TrackTags TrackTagsOf(const CueSheet& sheet, const CueTrack& track, size_t nTotal, const CueFields& imageComments)
{
    TrackTags tags;
    const auto put = [&](const char* pszKey, const std::string* pValue) {
        if (pValue)
            tags.emplace_back(pszKey, *pValue);
    };
    // Neither the sheet of the whole image nor its totals hold for one track.
    for (const char* pszKey : {"CUESHEET", "TRACKTOTAL", "TOTALTRACKS"})
        tags.emplace_back(pszKey, std::string());
    put("TITLE", Find(track.fields, "TITLE"));
    const std::string* pAlbumArtist = Find(sheet.fields, "PERFORMER");
    const std::string* pArtist = Find(track.fields, "PERFORMER");
    put("ARTIST", pArtist ? pArtist : pAlbumArtist);
    put("ALBUM", Find(sheet.fields, "TITLE"));
    put("ALBUMARTIST", pAlbumArtist);
    // For example, track 3 of a 12-track sheet gets "3/12".
    tags.emplace_back("TRACKNUMBER", StringFormat("%d/%zu", track.number, nTotal));
    put("DISCNUMBER", Find(sheet.fields, "DISCNUMBER"));
    for (const char* pszKey : {"DATE", "GENRE"}) {
        const std::string* pTrack = Find(track.fields, pszKey);
        put(pszKey, pTrack ? pTrack : Find(sheet.fields, pszKey));
    }
    const std::string* pSongwriter = Find(track.fields, "SONGWRITER");
    put("COMPOSER", pSongwriter ? pSongwriter : Find(sheet.fields, "SONGWRITER"));
    put("ISRC", Find(track.fields, "ISRC"));
    // The sheet's COMMENT is added only when the image has neither a COMMENT nor a DESCRIPTION, so
    // the image's own comment is not replaced.
    if (!Find(imageComments, "COMMENT") && !Find(imageComments, "DESCRIPTION"))
        put("COMMENT", Find(sheet.fields, "COMMENT"));
    return tags;
}

// Tags are applied in order, so a later entry for a name wins, and an empty value erases the
// field. For example, image {CUESHEET, TITLE=Album} with tags CUESHEET="" and TITLE="Song" gives
// {TITLE=Song}.
CueFields FieldsOfTrack(const CueFields& imageComments, const TrackTags& tags)
{
    CueFields fields = imageComments;
    for (const auto& [strKey, strValue] : tags) {
        if (strValue.empty())
            fields.erase(strKey);
        else
            fields[strKey] = strValue;
    }
    return fields;
}
