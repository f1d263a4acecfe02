// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Fields of an album or a track under the names of their tags: TITLE,
// PERFORMER, SONGWRITER, ISRC, CATALOG, GENRE, DATE, DISCNUMBER, COMMENT.
using CueFields = std::map<std::string, std::string>;

// A time of the sheet in CD frames, 75 to the second.
using CueFrames = int64_t;

struct CueTrack
{
    int number = 0;
    CueFrames start = 0;  // INDEX 01, in the file it lies in
    CueFields fields;
};

// One FILE of the sheet and the tracks whose INDEX 01 lies in it.
struct CueFile
{
    std::string name;
    std::vector<CueTrack> tracks;
};

struct CueSheet
{
    CueFields fields;
    std::vector<CueFile> files;

    size_t TrackCount() const;
};

// The names of the sheet's FILE lines, read without judging the rest, so a
// sheet that cannot be used can still be matched to its image.
std::vector<std::string> CueFileNames(const std::string& strText);

// Reads a sheet's UTF-8 text. nullopt, with the reason, when it cannot be
// used: a bad time, times out of order, a track without INDEX 01, no tracks.
std::optional<CueSheet> ParseCueSheet(const std::string& strText, std::string& strReason);
