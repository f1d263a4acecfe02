// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/TagOverrides.h"

void ApplyTagOverrides(TagLib::PropertyMap& fields, const TagOverrides& overrides)
{
    // Applied in order, so a later entry for the same key wins; a non-empty value replaces every
    // value with one.
    for (const auto& [strKey, strValue] : overrides) {
        const TagLib::String key(strKey, TagLib::String::UTF8);
        if (strValue.empty())
            fields.erase(key);
        else
            fields.replace(key, TagLib::StringList(TagLib::String(strValue, TagLib::String::UTF8)));
    }
}
