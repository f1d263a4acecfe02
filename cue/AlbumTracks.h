// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cue/CueSheet.h"

// Tag fields that replace an image's own in a track: a value, or the field
// removed when the value is empty.
using TrackTags = std::vector<std::pair<std::string, std::string>>;

// One track cut from an album image: samples per channel [first, end).
struct TrackSpan
{
    int number = 0;
    uint64_t firstSample = 0;
    uint64_t endSample = 0;
    TrackTags tags;
};

// What an image is known to hold, for the spans and tags of its tracks.
struct ImageFacts
{
    uint32_t sampleRate = 0;
    uint64_t totalSamples = 0;
    CueFields comments;  // the image's own Vorbis comments, upper-case names, first values
};

// A time in CD frames as samples at nRate, to the nearest sample.
uint64_t FramesToSamples(CueFrames nFrames, uint32_t nRate);

// The tracks of one FILE of the sheet, each from its INDEX 01 to the next
// one's (the first from the file's start, the last to its end), with the
// sheet's tags. nullopt, with the reason, when a time lies past the end.
std::optional<std::vector<TrackSpan>> SplitImage(const CueSheet& sheet, const CueFile& file, const ImageFacts& image,
                                                 std::string& strReason);

// The image's fields as a track of nTotal has them: TITLE, ARTIST, ALBUM,
// ALBUMARTIST, TRACKNUMBER n/N and the rest from the sheet; the CUESHEET
// comment and the image's track totals removed.
TrackTags TrackTagsOf(const CueSheet& sheet, const CueTrack& track, size_t nTotal, const CueFields& imageComments);

// A track's fields: the image's comments with the track's tags applied.
CueFields FieldsOfTrack(const CueFields& imageComments, const TrackTags& tags);
