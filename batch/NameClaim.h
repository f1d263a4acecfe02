// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>
#include <string>

// The suffix of a claim's hidden file next to the MP3 name it stands for.
inline constexpr char kNameClaimSuffix[] = ".kestrune-claim";

// Held while one file is converted by a run that skips MP3s which exist, so
// that two such runs over one library convert each file once in all: the
// second finds the claim held and leaves the file to the first. A lock on a
// hidden file, so it ends with its process, however that ends.
class CNameClaim
{
public:
    enum class Outcome
    {
        Held,
        HeldElsewhere,  // another live process converts this file now
        Failed,
    };

    // Claims strFinal; pClaim holds it when the outcome is Held, strReason
    // tells why when it is Failed.
    static Outcome Take(const std::string& strFinal, std::unique_ptr<CNameClaim>& pClaim, std::string& strReason);

    // Removes the claim's file, then lets it go.
    ~CNameClaim();
    CNameClaim(const CNameClaim&) = delete;
    CNameClaim& operator=(const CNameClaim&) = delete;

private:
    CNameClaim(int fd, std::string strPath) : m_fd(fd), m_strPath(std::move(strPath)) {}

    int m_fd;
    std::string m_strPath;
};
