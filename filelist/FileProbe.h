// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "filelist/AudioFileInfo.h"

// One directory entry, as a file search reports it.
struct FoundFile
{
    std::string name;      // file name with extension
    std::string fullPath;  // folder + "/" + name
    uint64_t sizeBytes = 0;
    std::optional<std::time_t> lastWrite;
};

// The directory entry of strPath; nullopt when there is none.
std::optional<FoundFile> FindFoundFile(const std::string& strPath);

// Columns 0 to 4, sizeMB and typeCode from the directory entry.
void DescribeFoundFile(const FoundFile& found, AudioFileInfo& info, FileRowTexts& row);

// The rest of the record and columns 5 to 7; an unusable file is marked
// invalid with a red "Unknown" type. Returns what the user is to be told about
// the file (empty when nothing): the probe never shows it itself, as the
// window and the terminal tell it each in their own way.
std::string ProbeAudioFile(const std::string& strFullPath, AudioFileInfo& info, FileRowTexts& row);

// One list entry: the probe's record and the row's cell texts.
struct FileListEntry
{
    AudioFileInfo info;
    FileRowTexts row;

    const std::string& Folder() const { return row.texts[COLUMN_PATH]; }
    const std::string& Name() const { return row.texts[COLUMN_NAME]; }
    std::string FullPath() const { return Folder() + Name(); }
};

// A described and probed file, and the probe's message about it.
struct ProbedFile
{
    FileListEntry entry;
    std::string message;
};

ProbedFile ProbeFoundFile(const FoundFile& found);
// Finds, describes and probes strPath; nullopt when it has no directory entry.
std::optional<ProbedFile> ProbePath(const std::string& strPath);
