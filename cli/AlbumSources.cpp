// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AlbumSources.h"

#include <cstdlib>
#include <filesystem>

#include "cli/WorkerChannel.h"
#include "cue/AlbumFinder.h"
#include "cue/OutputNames.h"
#include "filelist/TrackTasks.h"

namespace {

// Request fields: kind, path, destination, then for a track its number, first and end sample and tag pairs.
constexpr size_t kWholeFileFields = 3;
// A track request has at least these fields. Anything past them is key/value tag pairs, so the
// surplus must be even.
constexpr size_t kTrackFields = 6;

// The file name without folder or extension: "/music/Album.flac" gives "Album".
std::string BaseNameOf(const std::string& strPath)
{
    return std::filesystem::path(strPath).stem().string();
}

// Accepts only a non-empty run of decimal digits, so "-1", " 5" and "" are refused before strtoull
// sees them.
bool ParseNumber(const std::string& strText, unsigned long long& nValue)
{
    if (strText.empty() || strText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    nValue = std::strtoull(strText.c_str(), nullptr, 10);
    return true;
}

}  // namespace

std::vector<SourceFile> ExpandSources(std::vector<SourceFile> sources, const CliOptions& options,
                                      const std::string& strOutputFolder,
                                      const std::function<void(const std::string&)>& fnWarn)
{
    std::optional<CNamePattern> pattern;
    if (options.namePattern) {
        std::string strReason;
        pattern = CNamePattern::Parse(*options.namePattern, strReason);  // checked with the command line
    }
    std::vector<SourceFile> expanded;
    for (SourceFile& source : sources) {
        AlbumLookup album;
        // Without --no-split the cue lookup may yield tracks. With --no-split, tags are read only
        // when a name pattern needs them, and no tracks come back.
        if (!options.noSplit)
            album = FindAlbumTracks(source.path, options.cueCharset);
        else if (pattern)
            album.facts = ReadImageMetadata(source.path).facts;
        if (!album.warning.empty())
            fnWarn(album.warning);
        const std::string strBaseName = BaseNameOf(source.path);
        // No usable tracks: the file is converted whole. Its destination is kept unless a pattern
        // renames it.
        if (album.tracks.empty()) {
            if (pattern)
                source.destination = strOutputFolder + pattern->Expand(album.facts.comments, strBaseName);
            expanded.push_back(std::move(source));
            continue;
        }
        for (const TrackSpan& track : album.tracks) {
            // Each track shares the image's path, relative and named values, and starts with an
            // empty destination that is set just below.
            SourceFile trackSource{source.path, {}, source.relative, source.named, track};
            // With a pattern, the album's comments combined with the track's own tags fill the
            // name. Otherwise TrackDestination derives it from the image's destination.
            trackSource.destination =
                pattern
                    ? strOutputFolder + pattern->Expand(FieldsOfTrack(album.facts.comments, track.tags), strBaseName)
                    : TrackDestination(source.destination, source.path, track);
            expanded.push_back(std::move(trackSource));
        }
    }
    return expanded;
}

std::vector<std::string> ConvertRequest(const SourceFile& source)
{
    // A whole-file request is just these three fields. SourceFromRequest reads exactly three as a
    // whole file.
    std::vector<std::string> request{kRecordConvert, source.path, source.destination};
    if (!source.track)
        return request;
    const TrackSpan& track = *source.track;
    // Numbers travel as decimal text, which ParseNumber reads back on the worker's side.
    request.insert(request.end(),
                   {std::to_string(track.number), std::to_string(track.firstSample), std::to_string(track.endSample)});
    for (const auto& [strKey, strValue] : track.tags)
        request.insert(request.end(), {strKey, strValue});
    return request;
}

std::optional<SourceFile> SourceFromRequest(const std::vector<std::string>& request)
{
    if (request.size() < kWholeFileFields || request[0] != kRecordConvert)
        return std::nullopt;
    // Relative and named are not in the request, so a source read back from one has them empty and
    // false.
    SourceFile source{request[1], request[2], {}, false, std::nullopt};
    if (request.size() == kWholeFileFields)
        return source;
    unsigned long long nNumber = 0;
    unsigned long long nFirst = 0;
    unsigned long long nEnd = 0;
    // Refused: fewer than six fields, an odd tag pair, a non-digit number or a track above 99.
    // Seven fields are refused; eight carry one tag.
    if (request.size() < kTrackFields || (request.size() - kTrackFields) % 2 != 0 ||
        !ParseNumber(request[3], nNumber) || !ParseNumber(request[4], nFirst) || !ParseNumber(request[5], nEnd) ||
        nNumber > 99)
        return std::nullopt;
    TrackSpan track{static_cast<int>(nNumber), nFirst, nEnd, {}};
    for (size_t i = kTrackFields; i < request.size(); i += 2)
        track.tags.emplace_back(request[i], request[i + 1]);
    source.track = std::move(track);
    return source;
}
