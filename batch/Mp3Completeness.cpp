// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/Mp3Completeness.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/Format.h"

namespace {

// An ID3v2 header and its optional footer take 10 bytes each.
constexpr uint64_t kId3HeaderBytes = 10;

// The bytes the ID3v2 tag at the start takes, header and footer included; 0 without one.
uint64_t Id3TagBytes(int fd)
{
    unsigned char header[kId3HeaderBytes];
    if (::pread(fd, header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header)) ||
        std::memcmp(header, "ID3", 3) != 0)
        return 0;
    uint64_t nSize = 0;
    // Bytes 6 to 9 give seven bits each, 28 bits in all; bytes 00 00 02 01 give 2*128+1 = 257.
    // That size leaves out the header and footer, which are added back below.
    for (int i = 6; i < 10; ++i)
        nSize = (nSize << 7) | (header[i] & 0x7Fu);
    // Bit 4 of the flags byte marks a footer.
    const bool bFooter = (header[5] & 0x10u) != 0;
    return kId3HeaderBytes + nSize + (bFooter ? kId3HeaderBytes : 0);
}

bool StartsWithFrame(int fd, uint64_t nOffset)
{
    unsigned char sync[2];
    // A frame starts with eleven set bits: 0xFF, then the top three bits of the next byte.
    return ::pread(fd, sync, sizeof(sync), static_cast<off_t>(nOffset)) == static_cast<ssize_t>(sizeof(sync)) &&
           sync[0] == 0xFF && (sync[1] & 0xE0u) == 0xE0u;
}

// A write that fell short without telling why most often met a full disk.
std::string ShortFileCause(int fd)
{
    struct statvfs fsInfo;
    // The disk is named only when the file's filesystem has no blocks left for the caller;
    // otherwise no cause is appended.
    if (::fstatvfs(fd, &fsInfo) == 0 && fsInfo.f_bavail == 0)
        return std::string(": ") + std::strerror(ENOSPC);
    return {};
}

}  // namespace

bool IsWholeMp3(int fd, uint64_t nAudioBytes, std::string& strReason)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        strReason = std::strerror(errno);
        return false;
    }
    const uint64_t nTag = Id3TagBytes(fd);
    const uint64_t nSize = static_cast<uint64_t>(st.st_size);
    // Exact equality: a file shorter or longer than tag plus audio fails.
    if (nSize != nTag + nAudioBytes) {
        strReason =
            StringFormat("the MP3 holds %llu bytes where its tag and audio take %llu",
                         static_cast<unsigned long long>(nSize), static_cast<unsigned long long>(nTag + nAudioBytes)) +
            ShortFileCause(fd);
        return false;
    }
    // With no audio bytes there is no frame to look for.
    if (nAudioBytes > 0 && !StartsWithFrame(fd, nTag)) {
        strReason = "the MP3's audio does not start after its tag" + ShortFileCause(fd);
        return false;
    }
    return true;
}
