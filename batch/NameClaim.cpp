// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/NameClaim.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/Publisher.h"

namespace {

// Bounds the reopen cycles in which each lock lands on a file that was already removed from the
// name; after that many, Take reports Failed.
constexpr int kTakeAttempts = 100;

}  // namespace

CNameClaim::Outcome CNameClaim::Take(const std::string& strFinal, std::unique_ptr<CNameClaim>& pClaim,
                                     std::string& strReason)
{
    const std::string strPath = HiddenSiblingPath(strFinal, kNameClaimSuffix);
    for (int nAttempt = 0; nAttempt < kTakeAttempts; ++nAttempt) {
        // No O_EXCL: every run claiming this name opens the same file, and only the flock below
        // decides who holds it; O_NOFOLLOW refuses a symlink at the name.
        const int fd = ::open(strPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            strReason = std::strerror(errno);
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int nError = errno;
            ::close(fd);
            // EWOULDBLOCK means another open descriptor holds the lock, so it is reported as
            // HeldElsewhere rather than as an error.
            if (nError == EWOULDBLOCK)
                return Outcome::HeldElsewhere;
            strReason = std::strerror(nError);
            return Outcome::Failed;
        }
        // The holder before us removes the file before letting go: a lock on
        // a file no longer at the name holds nothing, so start again.
        struct stat own;
        struct stat named;
        // The lock counts only if the name still leads to the locked inode; a failed lstat or
        // another device or inode closes the descriptor and tries again.
        if (::fstat(fd, &own) == 0 && ::lstat(strPath.c_str(), &named) == 0 && own.st_dev == named.st_dev &&
            own.st_ino == named.st_ino) {
            pClaim.reset(new CNameClaim(fd, strPath));
            return Outcome::Held;
        }
        ::close(fd);
    }
    strReason = "the claim's file keeps changing";
    return Outcome::Failed;
}

// Unlinking before closing keeps the order Take relies on: a waiter that gets the lock afterwards
// finds the name gone or on a new file and retries.
CNameClaim::~CNameClaim()
{
    ::unlink(m_strPath.c_str());
    ::close(m_fd);
}
