// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>

#include "tags/TagContent.h"
#include "tags/TagOverrides.h"

// The Vorbis comment fields and PICTURE blocks of a FLAC file, prepared for
// an MP3: the overrides applied, loudness fields left out, track and disc
// totals folded into "n/N", the front cover first. Nothing when the file
// cannot be read as FLAC.
std::optional<TagContent> ReadFlacTags(const std::string& strPath, const TagOverrides& overrides = {});

// The field preparation on its own.
TagLib::PropertyMap Mp3FieldsFromFlac(const TagLib::PropertyMap& flacFields);

// The FLAC file's ALBUM field (the first, when several); empty when it has
// none or cannot be read.
std::string ReadFlacAlbum(const std::string& strFlac);
