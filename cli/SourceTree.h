// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cue/AlbumTracks.h"

// One source file of a run and the MP3 path it is meant for (before any
// "(n)" numbering of a taken name).
struct SourceFile
{
    std::string path;
    std::string destination;
    // The path below the folder it was found in ("Artist/Album/01.flac"),
    // the same on every machine; a named file's own name.
    std::string relative;
    bool named = false;              // given on the command line rather than found in a folder
    std::optional<TrackSpan> track;  // set for one track of an album image

    // How the log and the summary name it: its path, and its track if any.
    std::string Label() const;
};

// Told of a folder that cannot be read, and why.
using FolderErrorReport = std::function<void(const std::string& strFolder, const std::string& strReason)>;

// True for a name ending in ".flac" in any case.
bool HasFlacExtension(const std::string& strName);

// The command line's files and folders, in order. A folder gives every FLAC
// file below it in path order, each mirrored under strOutputFolder (ending
// with "/") relative to that folder; links to files are followed, links to
// folders are not, other files are left out. A named file goes straight into
// strOutputFolder, whatever its extension: the probe judges it. A folder that
// cannot be read goes to fnReport; what is found elsewhere is kept.
std::vector<SourceFile> CollectSources(const std::vector<std::string>& inputs, const std::string& strOutputFolder,
                                       const FolderErrorReport& fnReport);
