// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/TrackTasks.h"

#include <algorithm>

#include "cue/AlbumFinder.h"
#include "cue/OutputNames.h"
#include "filelist/TaskMaker.h"

namespace {

// Keeps the trailing slash so a file name can be appended directly: "/music/a.mp3" gives
// "/music/". A path with no slash gives an empty folder.
std::string FolderPart(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1);
}

// With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
// "/x/Album.flac" gives "Album", while a name like ".cue" that starts with its only dot stays
// whole.
std::string BaseNameWithoutExtension(const std::string& strPath)
{
    const std::string strName = strPath.substr(strPath.rfind('/') + 1);
    const size_t nDot = strName.rfind('.');
    return nDot == std::string::npos || nDot == 0 ? strName : strName.substr(0, nDot);
}

}  // namespace

CConversionTask MakeTrackTask(const CConversionTask& image, const TrackSpan& track, const std::string& strDest)
{
    // Starting from a copy keeps the image's source and encoding settings; only the fields that
    // belong to the track are overwritten.
    CConversionTask task = image;
    task.m_strDest = strDest;
    task.m_nTrack = track.number;
    task.m_nFirstSample = track.firstSample;
    task.m_nEndSample = track.endSample;
    task.m_trackTags = track.tags;
    // The sample span counts frames, which are multiplied by the channel count (a negative count
    // is clamped to 0). A span of 44100 to 88200 in stereo gives 44100 × 2 = 88200 input samples.
    // This relies on endSample not being below firstSample.
    task.m_nTotalSamples = ExpectedOutputSamples(task, (track.endSample - track.firstSample) *
                                                           static_cast<uint64_t>(std::max(image.m_nInChannels, 0)));
    return task;
}

// The folder comes from the image's destination, not from its source, so tracks land where the
// image's own output would.
std::string TrackDestination(const std::string& strImageDest, const std::string& strImagePath, const TrackSpan& track)
{
    // The sheet's title only: an image's own TITLE names the whole album, not this track.
    return FolderPart(strImageDest) +
           TrackFileName(track.number, FieldsOfTrack({}, track.tags), BaseNameWithoutExtension(strImagePath));
}

// Takes tasks by value so that each task left whole can be moved into the result instead of
// copied.
std::vector<CConversionTask> SplitAlbumImages(std::vector<CConversionTask> tasks, const std::string& strCueCharset,
                                              std::vector<std::string>& warnings)
{
    std::vector<CConversionTask> result;
    for (CConversionTask& task : tasks) {
        const AlbumLookup album = FindAlbumTracks(task.m_strSource, strCueCharset);
        // A warning is kept even when the lookup still produced tracks.
        if (!album.warning.empty())
            warnings.push_back(album.warning);
        // No tracks means the task stays as a single conversion of the whole file.
        if (album.tracks.empty()) {
            result.push_back(std::move(task));
            continue;
        }
        // Each track task is copied from the image's task, which is still intact because only the
        // branch above moves it.
        for (const TrackSpan& track : album.tracks)
            result.push_back(MakeTrackTask(task, track, TrackDestination(task.m_strDest, task.m_strSource, track)));
    }
    return result;
}
