// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/DestinationClaim.h"

#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/Format.h"

std::string NumberedPath(const std::string& strPath, int n)
{
    const size_t nSlash = strPath.rfind('/');
    size_t nDot = strPath.rfind('.');
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        nDot = strPath.size();
    return StringFormat("%s (%d)%s", strPath.substr(0, nDot).c_str(), n, strPath.substr(nDot).c_str());
}

DestinationClaim ClaimDestination(const std::string& strPath)
{
    DestinationClaim claim;
    std::string strCandidate = strPath;
    for (int n = 2;; ++n) {
        if (CreateNewFile(strCandidate)) {
            claim.strPath = std::move(strCandidate);
            claim.bClaimed = true;
            return claim;
        }
        if (errno != EEXIST) {
            claim.strPath = strPath;
            return claim;
        }
        strCandidate = NumberedPath(strPath, n);
    }
}
