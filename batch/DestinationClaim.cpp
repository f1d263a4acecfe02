// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/DestinationClaim.h"

#include "platform/FileSystem.h"
#include "platform/Format.h"

std::string NumberedPath(const std::string& strPath, int n)
{
    const size_t nSlash = strPath.rfind('/');
    size_t nDot = strPath.rfind('.');
    // A dot before the last slash belongs to a folder: "a.d/track" becomes "a.d/track (2)", while
    // "a/b.mp3" becomes "a/b (2).mp3".
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        nDot = strPath.size();
    return StringFormat("%s (%d)%s", strPath.substr(0, nDot).c_str(), n, strPath.substr(nDot).c_str());
}

std::string PathWithNumber(const std::string& strPath, int n)
{
    return n == 1 ? strPath : NumberedPath(strPath, n);
}

int FirstFreeNumber(const std::string& strPath)
{
    int n = 1;
    // Tries 1, 2, 3, ... in turn; only the existence check at that moment decides.
    while (PathExists(PathWithNumber(strPath, n)))
        ++n;
    return n;
}
