// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

#include "cue/AlbumTracks.h"
#include "engine/ConversionTask.h"

// The image's task made into the task of one of its tracks: its samples and
// tags, and strDest as its destination.
CConversionTask MakeTrackTask(const CConversionTask& image, const TrackSpan& track, const std::string& strDest);

// Where a track goes: "NN - Title.mp3" in the folder the image's MP3 would go to.
std::string TrackDestination(const std::string& strImageDest, const std::string& strImagePath, const TrackSpan& track);

// Each task whose source is an album image with a usable cue sheet replaced
// by one task per track, in track order; the others kept as they are. What
// could not be used is added to warnings, one line per cue sheet.
std::vector<CConversionTask> SplitAlbumImages(std::vector<CConversionTask> tasks, const std::string& strCueCharset,
                                              std::vector<std::string>& warnings);
