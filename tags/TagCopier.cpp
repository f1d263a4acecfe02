// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/TagCopier.h"

#include "tags/FlacTagReader.h"
#include "tags/Mp3TagWriter.h"

TagCopyResult CopyFlacTagsToMp3(const std::string& strFlac, const std::string& strMp3, const TagOverrides& overrides,
                                const UserTextFields& added)
{
    // The overrides are applied to the fields before the totals are folded; an unreadable FLAC
    // returns before the MP3 is touched.
    std::optional<TagContent> content = ReadFlacTags(strFlac, overrides);
    if (!content)
        return {TagCopyOutcome::Failed, "the FLAC file's tags cannot be read"};
    content->userTexts = added;
    // The added user texts count too, so loudness values alone still get the MP3 a tag.
    if (content->IsEmpty())
        return {TagCopyOutcome::NothingToCopy, {}};
    TagCopyResult result{TagCopyOutcome::Copied, {}};
    // WriteMp3Tag fills result.reason only when it fails.
    if (!WriteMp3Tag(strMp3, *content, result.reason))
        result.outcome = TagCopyOutcome::Failed;
    return result;
}

TagCopyResult SetMp3UserTexts(const std::string& strMp3, const UserTextFields& fields)
{
    // An empty set returns without opening the MP3.
    if (fields.empty())
        return {TagCopyOutcome::NothingToCopy, {}};
    TagCopyResult result{TagCopyOutcome::Copied, {}};
    if (!SetMp3UserTextFrames(strMp3, fields, result.reason))
        result.outcome = TagCopyOutcome::Failed;
    return result;
}
