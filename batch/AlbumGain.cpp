// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/AlbumGain.h"

#include <filesystem>

#include "engine/ConvRunState.h"
#include "loudness/ReplayGain.h"
#include "platform/Format.h"
#include "tags/FlacTagReader.h"
#include "tags/TagCopier.h"

namespace {

// kNoAlbum marks a track registered with an empty album title; as the largest size_t it never
// equals a real index into m_albums.
constexpr size_t kNoAlbum = static_cast<size_t>(-1);

}  // namespace

std::string AlbumTitleOf(const std::string& strSource, const TrackTags& trackTags)
{
    // The first ALBUM field with a nonempty value wins; an empty ALBUM or none at all falls back
    // to reading the title from the source file itself.
    for (const auto& [strName, strValue] : trackTags)
        if (strName == "ALBUM" && !strValue.empty())
            return strValue;
    return ReadFlacAlbum(strSource);
}

size_t CAlbumGain::AddTrack(const std::string& strSource, const std::string& strAlbum)
{
    size_t nAlbum = kNoAlbum;
    if (!strAlbum.empty()) {
        const std::string strFolder = std::filesystem::path(strSource).parent_path().string();
        // The key joins folder and title with a newline, so one title in two folders makes two
        // albums. try_emplace stores m_albums.size() only for a new key, which is exactly the
        // index the push_back below gives the new album.
        const auto [it, bNew] = m_albumsByKey.try_emplace(strFolder + '\n' + strAlbum, m_albums.size());
        if (bNew) {
            Album album;
            album.strFolder = strFolder;
            album.strTitle = strAlbum;
            m_albums.push_back(std::move(album));
        }
        nAlbum = it->second;
        // nTracks counts registrations, so CountDone can close the album once nDone reaches it.
        ++m_albums[nAlbum].nTracks;
    }
    m_trackAlbums.push_back(nAlbum);
    // A track's number is its position in m_trackAlbums: the first call returns 0, the second 1,
    // and so on; callers report tracks by these numbers.
    return m_trackAlbums.size() - 1;
}

CAlbumGain::Album* CAlbumGain::AlbumOf(size_t nTrack)
{
    // A number past the end covers every track when nothing was registered, e.g. ReplayGain off or
    // a batch of one file.
    if (nTrack >= m_trackAlbums.size() || m_trackAlbums[nTrack] == kNoAlbum)
        return nullptr;
    Album& album = m_albums[m_trackAlbums[nTrack]];
    // A closed album takes no further reports, so a track reported after EndBatch changes nothing.
    return album.bClosed ? nullptr : &album;
}

void CAlbumGain::TrackConverted(size_t nTrack, const std::string& strMp3, const TrackLoudness& loudness)
{
    if (Album* pAlbum = AlbumOf(nTrack)) {
        // The track's loudness is pooled into the album's, and its MP3 path is kept so Close can
        // write the album values into every file.
        pAlbum->pooled.Pool(loudness);
        pAlbum->mp3s.push_back(strMp3);
        CountDone(*pAlbum);
    }
}

void CAlbumGain::TrackNotConverted(size_t nTrack)
{
    if (Album* pAlbum = AlbumOf(nTrack)) {
        // One missing track is enough for Close to withhold the album values.
        ++pAlbum->nMissing;
        CountDone(*pAlbum);
    }
}

void CAlbumGain::EndBatch()
{
    for (Album& album : m_albums)
        if (!album.bClosed) {
            // Tracks never reported count as missing: a batch stopped after 3 of an album's 5
            // tracks adds 2 here.
            album.nMissing += album.nTracks - album.nDone;
            Close(album);
        }
}

void CAlbumGain::CountDone(Album& album)
{
    // An album of 3 tracks closes on its third report, converted or not.
    if (++album.nDone == album.nTracks)
        Close(album);
}

void CAlbumGain::Close(Album& album)
{
    album.bClosed = true;
    // A lone track closes without a line: it already carries its own track values.
    if (album.nTracks < 2)
        return;
    const std::string strName = StringFormat("Album \"%s\" in %s", album.strTitle.c_str(), album.strFolder.c_str());
    if (album.nMissing > 0) {
        m_fnLog(LOG_WARNING,
                StringFormat("%s: no album ReplayGain values, as %zu of its %zu tracks were not converted.",
                             strName.c_str(), album.nMissing, album.nTracks));
        return;
    }
    // An empty field list is logged as a silent album; otherwise the log below reads the first two
    // fields as gain and peak.
    const ReplayGainFields fields = ReplayGainFieldsOf(album.pooled, ReplayGainScope::Album);
    if (fields.empty()) {
        m_fnLog(LOG_INFO, strName + ": silent, no album ReplayGain values.");
        return;
    }
    m_fnLog(LOG_INFO,
            StringFormat("%s: loudness %.2f LUFS, album gain %s, peak %s, for its %zu tracks.", strName.c_str(),
                         album.pooled.loudness, fields[0].second.c_str(), fields[1].second.c_str(), album.nTracks));
    // Each MP3 is written separately; a failed write only warns, and the remaining files are still
    // written.
    for (const std::string& strMp3 : album.mp3s) {
        const TagCopyResult result = SetMp3UserTexts(strMp3, fields);
        if (result.outcome == TagCopyOutcome::Failed)
            m_fnLog(LOG_WARNING, StringFormat("Album ReplayGain values not written to %s: %s.", strMp3.c_str(),
                                              result.reason.c_str()));
    }
}
