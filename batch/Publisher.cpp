// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/Publisher.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/DestinationClaim.h"
#include "batch/Mp3Completeness.h"
#include "batch/NameClaim.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

namespace {

// Temporary names are "." + final name + this mark + the random characters; IsPendingFileName
// recognises exactly that layout.
constexpr char kTemporaryMark[] = ".kestrune-";
constexpr size_t kRandomChars = 6;
constexpr int kCreateAttempts = 100;

// 32-bit FNV-1a over the name's bytes; it only has to tell apart names that are cut to the same
// prefix.
uint32_t NameHash(const std::string& strText)
{
    uint32_t nHash = 2166136261u;  // FNV-1a
    for (unsigned char c : strText)
        nHash = (nHash ^ c) * 16777619u;
    return nHash;
}

std::string RandomChars()
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator per thread, seeded once from random_device, so threads creating files at once
    // share no state.
    thread_local std::mt19937 generator{std::random_device{}()};
    // sizeof counts the terminating NUL, so the upper bound is the index of the last real
    // character: 62 choices.
    std::uniform_int_distribution<size_t> pick(0, sizeof(kAlphabet) - 2);
    std::string strChars;
    for (size_t i = 0; i < kRandomChars; ++i)
        strChars += kAlphabet[pick(generator)];
    return strChars;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool EndsWith(const std::string& strText, const std::string& strEnd)
{
    return strText.size() >= strEnd.size() &&
           strText.compare(strText.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

// A rename is only durable once its folder is on the disk too.
void SyncFolderOf(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    // The folder keeps its trailing slash; a bare file name syncs the current folder.
    const std::string strFolder = nSlash == std::string::npos ? "." : strPath.substr(0, nSlash + 1);
    const int fd = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is passed over without a report.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Stale claims of runs that were killed go the same way as their temporaries.
bool IsLeftoverName(const std::string& strName)
{
    // A claim file counts only when hidden: a leading dot, something after it and the claim suffix
    // at the end.
    return IsPendingFileName(strName) ||
           (strName.size() > 1 && strName[0] == '.' && EndsWith(strName, kNameClaimSuffix));
}

}  // namespace

std::string HiddenSiblingPath(const std::string& strFinal, const std::string& strSuffix)
{
    const size_t nSlash = strFinal.rfind('/');
    const std::string strFolder = nSlash == std::string::npos ? std::string() : strFinal.substr(0, nSlash + 1);
    std::string strName = strFinal.substr(strFolder.size());
    // The 1 is the leading dot; names that fit are used whole.
    if (1 + strName.size() + strSuffix.size() > NAME_MAX) {
        const std::string strHash = StringFormat("~%08x", NameHash(strName));
        // Room for the kept prefix: NAME_MAX less the dot, the suffix and the nine characters of
        // "~%08x". Where NAME_MAX is 255, the claim suffix (15 characters) leaves 230 bytes.
        size_t nKeep = NAME_MAX - 1 - strSuffix.size() - strHash.size();
        // Never end inside a UTF-8 sequence.
        while (nKeep > 0 && (static_cast<unsigned char>(strName[nKeep]) & 0xC0u) == 0x80u)
            --nKeep;
        strName = strName.substr(0, nKeep) + strHash;
    }
    return strFolder + "." + strName + strSuffix;
}

bool IsPendingFileName(const std::string& strName)
{
    const size_t nMark = sizeof(kTemporaryMark) - 1;
    // Shortest possible name: dot, one character, the ten-character mark and six random
    // characters, 18 in all.
    if (strName.size() < 2 + nMark + kRandomChars || strName[0] != '.')
        return false;
    // The mark is found from the end, because the final name before it may contain anything, the
    // mark included.
    const size_t nMarkAt = strName.size() - kRandomChars - nMark;
    if (strName.compare(nMarkAt, nMark, kTemporaryMark) != 0)
        return false;
    // Any alphanumeric character passes, not only those RandomChars draws from.
    for (size_t i = nMarkAt + nMark; i < strName.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(strName[i])))
            return false;
    return true;
}

std::unique_ptr<CPendingFile> CPendingFile::Create(const std::string& strFinal, std::string& strReason)
{
    for (int nAttempt = 0; nAttempt < kCreateAttempts; ++nAttempt) {
        // A fresh random suffix each attempt; with O_EXCL, colliding with any existing file,
        // leftovers included, just tries the next name.
        const std::string strTemp = HiddenSiblingPath(strFinal, kTemporaryMark + RandomChars());
        // Made like any new file (0666 less the umask), so the MP3 gets the usual permissions.
        const int fd = ::open(strTemp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            strReason = std::strerror(errno);
            return nullptr;
        }
        // Nobody else can own a file just made with O_EXCL, so a lock failure removes it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            strReason = std::strerror(errno);
            ::unlink(strTemp.c_str());
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<CPendingFile>(new CPendingFile(fd, strTemp));
    }
    // Every attempt collided with an existing name, so the cause reported is EEXIST.
    strReason = std::strerror(EEXIST);
    return nullptr;
}

CPendingFile::~CPendingFile()
{
    // Once published, the file lives at its final name and the temporary name no longer refers to
    // it.
    if (!m_bPublished) {
        // Only our own file: a name someone else put there since stays.
        struct stat own;
        struct stat named;
        // The name is unlinked only while it still leads to the inode this descriptor has open.
        if (::fstat(m_fd, &own) == 0 && ::lstat(m_strTemp.c_str(), &named) == 0 && SameFile(own, named))
            ::unlink(m_strTemp.c_str());
    }
    ::close(m_fd);
}

int64_t CPendingFile::CurrentSize(std::string& strReason) const
{
    struct stat own;
    struct stat named;
    if (::fstat(m_fd, &own) != 0) {
        strReason = std::strerror(errno);
        return -1;
    }
    if (::lstat(m_strTemp.c_str(), &named) != 0) {
        strReason = StringFormat("the MP3 was removed while it was written (%s)", std::strerror(errno));
        return -1;
    }
    if (!SameFile(own, named)) {
        strReason = "the MP3 was replaced by another file while it was written";
        return -1;
    }
    // Size comes from the descriptor, and only after the name has been checked to lead to it.
    return static_cast<int64_t>(own.st_size);
}

PublishResult CPendingFile::Publish(const std::string& strFinal, int nFirstNumber, uint64_t nAudioBytes,
                                    bool bNumberTakenName)
{
    PublishResult result;
    // CurrentSize is called only for its check that the temporary name still leads to this file;
    // IsWholeMp3 then checks the content through the descriptor.
    if (CurrentSize(result.strReason) < 0 || !IsWholeMp3(m_fd, nAudioBytes, result.strReason))
        return result;
    // Data reaches the disk before the rename, so after a crash the final name never leads to
    // content that was not flushed.
    if (::fsync(m_fd) != 0) {
        result.strReason = std::strerror(errno);
        return result;
    }
    // Has no upper bound: it ends on a rename, an error other than EEXIST, or the first taken name
    // when numbering is off.
    for (int n = nFirstNumber;; ++n) {
        std::string strCandidate = PathWithNumber(strFinal, n);
        if (RenameNoReplace(m_strTemp, strCandidate)) {
            m_bPublished = true;
            // Sets the published flag before the folder sync, so the destructor leaves the
            // published file alone whatever the sync does.
            SyncFolderOf(strCandidate);
            result.outcome = PublishOutcome::Published;
            result.strPath = std::move(strCandidate);
            return result;
        }
        if (errno != EEXIST) {
            // Never a fallback to a name that exists: the file fails.
            result.strReason = StringFormat("cannot name it %s: %s", strCandidate.c_str(), std::strerror(errno));
            return result;
        }
        // The taken name is returned in strPath; the temporary file stays and the destructor
        // removes it.
        if (!bNumberTakenName) {
            result.outcome = PublishOutcome::NameTaken;
            result.strPath = std::move(strCandidate);
            return result;
        }
    }
}

int SweepStaleTemporaries(const std::string& strFolder, std::time_t tBefore)
{
    // An unreadable folder counts as nothing removed.
    DIR* pDir = ::opendir(strFolder.c_str());
    if (!pDir)
        return 0;
    const int dirFd = ::dirfd(pDir);
    int nRemoved = 0;
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (!IsLeftoverName(pEntry->d_name))
            continue;
        // O_NONBLOCK keeps a FIFO with a matching name from blocking the open; O_NOFOLLOW skips
        // symlinks.
        const int fd = ::openat(dirFd, pEntry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The checks run in order and stop at the first failure: regular file, last changed before
        // tBefore, lock free, name still on the same inode; only then is it unlinked.
        struct stat own;
        struct stat named;
        // A live writer holds its lock; one that was just made is younger than this run.
        if (::fstat(fd, &own) == 0 && S_ISREG(own.st_mode) && own.st_mtime < tBefore &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dirFd, pEntry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(own, named) && ::unlinkat(dirFd, pEntry->d_name, 0) == 0)
            ++nRemoved;
        ::close(fd);
    }
    ::closedir(pDir);
    return nRemoved;
}
