// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <utility>
#include <vector>

#include <taglib/tpropertymap.h>

// Fields that replace a source's own, by property name: a UTF-8 value, or an
// empty one to remove the field. A track of an album image gets its own this way.
using TagOverrides = std::vector<std::pair<std::string, std::string>>;

void ApplyTagOverrides(TagLib::PropertyMap& fields, const TagOverrides& overrides);
