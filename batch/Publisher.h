// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

// A hidden name in the folder of strFinal: "." + its file name + strSuffix.
// A name that would pass the file system's limit is cut at a character
// boundary and gets a hash of the whole name, so long names stay apart.
std::string HiddenSiblingPath(const std::string& strFinal, const std::string& strSuffix);

// True for the name of a temporary file that CPendingFile makes.
bool IsPendingFileName(const std::string& strName);

enum class PublishOutcome
{
    Published,
    NameTaken,  // the name was taken and numbering was not wanted
    Failed,
};

struct PublishResult
{
    PublishOutcome outcome = PublishOutcome::Failed;
    std::string strPath;    // the name the file now has
    std::string strReason;  // why it failed
};

// A file written under a hidden temporary name next to its final name, so
// that no final name ever holds a partial file. The temporary file is made
// exclusively and stays locked while this object lives: a later run tells
// a leftover of a dead process (unlocked) from one being written.
class CPendingFile
{
public:
    // nullptr with the cause in strReason when the file cannot be made.
    static std::unique_ptr<CPendingFile> Create(const std::string& strFinal, std::string& strReason);

    // Removes the temporary file unless it was published.
    ~CPendingFile();
    CPendingFile(const CPendingFile&) = delete;
    CPendingFile& operator=(const CPendingFile&) = delete;

    const std::string& Path() const { return m_strTemp; }

    // The file's size; -1 with the cause when it is no longer at its
    // temporary name (removed or replaced while it was written).
    int64_t CurrentSize(std::string& strReason) const;

    // Checks that the file is a whole MP3 (nAudioBytes of frames after its
    // ID3v2 tag, if any), flushes it to the disk and gives it strFinal, or
    // its "(n)" form from nFirstNumber on, with a rename that never replaces
    // a file. A taken name moves on to the next number when bNumberTakenName
    // is set, else ends as NameTaken.
    PublishResult Publish(const std::string& strFinal, int nFirstNumber, uint64_t nAudioBytes, bool bNumberTakenName);

private:
    CPendingFile(int fd, std::string strTemp) : m_fd(fd), m_strTemp(std::move(strTemp)) {}

    int m_fd;
    std::string m_strTemp;
    bool m_bPublished = false;
};

// Removes the temporary files of conversions that ended without cleaning up
// (killed, crashed, power lost) from strFolder: those last changed before
// tBefore that no live process holds locked. Returns how many were removed.
int SweepStaleTemporaries(const std::string& strFolder, std::time_t tBefore);
