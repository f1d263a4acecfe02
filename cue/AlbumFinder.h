// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

#include "cue/AlbumTracks.h"

// What is known of a FLAC file for splitting and naming it.
struct ImageMetadata
{
    bool readable = false;  // a FLAC file whose STREAMINFO could be read
    ImageFacts facts;
    std::string cuesheetComment;         // the CUESHEET Vorbis comment, raw
    std::vector<TrackSpan> blockTracks;  // from a CUESHEET block: offsets only
    bool blockPastEnd = false;           // the block names a sample past the end
};

ImageMetadata ReadImageMetadata(const std::string& strFlacPath);

// The tracks of an album image, or none when it converts whole.
struct AlbumLookup
{
    std::vector<TrackSpan> tracks;
    std::string warning;  // a cue sheet that names the image but cannot be used, and why
    ImageFacts facts;
};

// Looks for the image's cue sheet: a .cue in its folder whose FILE line
// names it (or a .wav of its base name), a .cue of its base name, its
// CUESHEET comment, its CUESHEET block, in that order. strCharset is the
// character set of cue sheets that are not Unicode; empty means a guess. A
// sheet of one track per FILE describes files already split and gives none.
AlbumLookup FindAlbumTracks(const std::string& strFlacPath, const std::string& strCharset);
