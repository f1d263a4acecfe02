// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// A destination name taken for one conversion. Claiming creates the file
// exclusively, so no other conversion, thread or process can pick the same
// name between the choice and the encoder's open.
struct DestinationClaim
{
    std::string strPath;  // the claimed name, or the name asked for when unclaimed
    bool bClaimed = false;
};

// "stem (n).ext" of a path; only a dot in the file name starts the extension.
std::string NumberedPath(const std::string& strPath, int n);

// Claims strPath, or the first of "stem (2).ext", "stem (3).ext", ... that
// can be created. A failure other than a taken name ends the search
// unclaimed: the encoder's own open then reports it.
DestinationClaim ClaimDestination(const std::string& strPath);
