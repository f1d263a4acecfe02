// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cue/AlbumTracks.h"
#include "loudness/TrackLoudness.h"

// The album a source belongs to for ReplayGain: a track's from its cue
// sheet (strSource is then the album image), else the file's own ALBUM field.
std::string AlbumTitleOf(const std::string& strSource, const TrackTags& trackTags);

// The ReplayGain albums of one batch: tracks that share a folder and an
// album. Once an album's last track is done, its values (the blocks of all
// its tracks gated together) go into every track's MP3, or one line says why
// they do not. It takes two tracks to make an album: a lone file keeps only
// its own values.
class CAlbumGain
{
public:
    using LogFn = std::function<void(int nKind, const std::string& strLine)>;

    explicit CAlbumGain(LogFn fnLog) : m_fnLog(std::move(fnLog)) {}

    // Registers every track of the batch, before any is done: its source
    // file, whose folder is the album's, and its album title (empty: in no
    // album). Returns the track's number.
    size_t AddTrack(const std::string& strSource, const std::string& strAlbum);

    // The track's MP3 is complete and its audio measured.
    void TrackConverted(size_t nTrack, const std::string& strMp3, const TrackLoudness& loudness);
    // Failed, skipped, cancelled or not measured: its album gets no values.
    // Numbers never registered are ignored.
    void TrackNotConverted(size_t nTrack);

    // The batch is over: an album whose tracks were not all done gets its line.
    void EndBatch();

private:
    struct Album
    {
        std::string strFolder;
        std::string strTitle;
        size_t nTracks = 0;
        size_t nDone = 0;
        size_t nMissing = 0;
        TrackLoudness pooled;
        std::vector<std::string> mp3s;
        bool bClosed = false;
    };

    Album* AlbumOf(size_t nTrack);
    void CountDone(Album& album);
    void Close(Album& album);

    LogFn m_fnLog;
    std::vector<size_t> m_trackAlbums;  // index into m_albums, or kNoAlbum
    std::vector<Album> m_albums;
    std::map<std::string, size_t> m_albumsByKey;
};
