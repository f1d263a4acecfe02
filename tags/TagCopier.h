// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "tags/TagOverrides.h"
#include "tags/UserTextFields.h"

enum class TagCopyOutcome
{
    Copied,
    NothingToCopy,  // the source has no fields or pictures: the MP3 stays without a tag
    Failed,
};

struct TagCopyResult
{
    TagCopyOutcome outcome = TagCopyOutcome::NothingToCopy;
    std::string reason;  // why it failed
};

// Carries the tags and cover art of a FLAC file into the MP3 made from it,
// with the overrides applied to its fields and the added fields in the same tag.
TagCopyResult CopyFlacTagsToMp3(const std::string& strFlac, const std::string& strMp3,
                                const TagOverrides& overrides = {}, const UserTextFields& added = {});

// Sets user text frames in the MP3's tag, replacing frames of the same names
// and keeping the rest; a file without a tag gets one holding just these.
TagCopyResult SetMp3UserTexts(const std::string& strMp3, const UserTextFields& fields);
