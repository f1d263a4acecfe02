// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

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

// Carries the tags and cover art of a FLAC file into the MP3 made from it.
TagCopyResult CopyFlacTagsToMp3(const std::string& strFlac, const std::string& strMp3);
