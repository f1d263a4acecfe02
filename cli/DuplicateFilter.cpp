// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DuplicateFilter.h"

#include <sys/stat.h>

std::optional<std::string> CDuplicateFilter::EarlierName(const std::string& strPath)
{
    struct stat st;
    // A path that cannot be examined is not recorded, so a later name of the same file is not
    // matched against it.
    if (::stat(strPath.c_str(), &st) != 0)
        return std::nullopt;
    // Two names of one file give the same key, and try_emplace keeps the name stored first.
    const auto [it, bNew] = m_seen.try_emplace({st.st_dev, st.st_ino}, strPath);
    if (bNew)
        return std::nullopt;
    return it->second;
}
