// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>

// Recognises a file met before under another name (named twice, through
// "./a/../a", an absolute path or a linked folder) by its device and inode.
class CDuplicateFilter
{
public:
    // The name the file was first met under; nullopt the first time, and for
    // a file that cannot be examined (its probe reports that).
    std::optional<std::string> EarlierName(const std::string& strPath);

private:
    std::map<std::pair<dev_t, ino_t>, std::string> m_seen;
};
