// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
// The flag is defined here when the system headers lack it, since its value is passed unchanged to
// the raw renameat2 system call below.
#define RENAME_NOREPLACE (1 << 0)
#endif

bool PathExists(const std::string& strPath)
{
    struct stat st;
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as an
    // existing path.
    return ::lstat(strPath.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& strPath)
{
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& strPath)
{
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsReadOnlyFile(const std::string& strPath)
{
    struct stat st;
    if (::stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Either test is enough: no write bit at all, or access() denying write to this process, as
    // for a file in a folder mounted read-only.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(strPath.c_str(), W_OK) != 0;
}

bool RenameNoReplace(const std::string& strFrom, const std::string& strTo)
{
    if (::syscall(SYS_renameat2, AT_FDCWD, strFrom.c_str(), AT_FDCWD, strTo.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only errors meaning that the call or flag is unsupported lead to the link-and-unlink path;
    // EEXIST and any other failure return with errno from renameat2.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without renameat2 support: a hard link fails when the
    // target exists, so no file is ever replaced.
    if (::link(strFrom.c_str(), strTo.c_str()) != 0)
        return false;
    // After a successful link both names refer to the file; if the old name cannot be removed, the
    // new link is taken away again and errno is restored to the unlink failure, so the caller sees
    // why.
    if (::unlink(strFrom.c_str()) != 0) {
        const int nError = errno;
        ::unlink(strTo.c_str());
        errno = nError;
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& strData)
{
    size_t nWritten = 0;
    while (nWritten < strData.size()) {
        const ssize_t n = ::write(fd, strData.data() + nWritten, strData.size() - nWritten);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failure, so a descriptor that accepts nothing cannot
        // keep this loop running.
        if (n <= 0)
            return false;
        nWritten += static_cast<size_t>(n);
    }
    return true;
}

std::string ExecutableFolder()
{
    char szPath[PATH_MAX];
    // readlink writes no terminating null, so the returned length builds the string, and one byte
    // of the buffer is held back.
    const ssize_t nLength = ::readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (nLength <= 0)
        return "./";
    std::string strPath(szPath, static_cast<size_t>(nLength));
    // rfind returns npos on a path without "/", and npos + 1 wraps to 0, giving an empty folder.
    return strPath.substr(0, strPath.rfind('/') + 1);
}

std::string ExecutableBaseName()
{
    char szPath[PATH_MAX];
    const ssize_t nLength = ::readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    std::string strName = nLength > 0 ? std::string(szPath, static_cast<size_t>(nLength)) : std::string("kestrune");
    strName = strName.substr(strName.rfind('/') + 1);
    const size_t nDot = strName.rfind('.');
    // Only the last dot counts, and a dot at position 0 is kept: "tool.bin" gives "tool", "a.b.c"
    // gives "a.b", ".tool" stays ".tool".
    return nDot == std::string::npos || nDot == 0 ? strName : strName.substr(0, nDot);
}
