// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filelist/FileProbe.h"
#include "platform/Messages.h"

// The loading thread's messages to the main window. Only the probed rows are
// sent (the thread waits until they are shown); the others are posted.
enum : uint32_t
{
    WM_FILELIST_APPEND = WM_USER_BASE + 101,   // a group of probed rows
    WM_FILELIST_READING = WM_USER_BASE + 102,  // the file being read (wait window caption)
    WM_FILELIST_LOADED = WM_USER_BASE + 103,   // the load has ended
    WM_FILELIST_PROBLEM = WM_USER_BASE + 104,  // what the probe has to say about a file (sent)
};

// One load: the files chosen, and the request to stop it. Each load has its
// own, so a load that was stopped (and may still be finishing its current
// file) can never be mistaken for the next one.
struct CFileListLoadJob
{
    CFileListLoadJob(uint64_t nLoadId, std::vector<std::string> chosenPaths)
        : nId(nLoadId), paths(std::move(chosenPaths))
    {
    }

    const uint64_t nId;
    const std::vector<std::string> paths;
    // Cleared by the window to stop the load before its next file.
    std::atomic<int32_t> bContinue{1};
};

// WM_FILELIST_APPEND: files described and probed by the loading thread,
// handed to the window's thread, which appends them as rows and adds them to
// its file list. Several files travel together: every send waits for the
// window, and one wait per file would cost more than the probe itself.
struct CFileListRowsPayload : CMessagePayload
{
    uint64_t nLoadId = 0;
    std::vector<FileListEntry> files;
};

struct CFileReadingPayload : CMessagePayload
{
    CFileReadingPayload(uint64_t nLoadId, std::string strFullPath) : nId(nLoadId), strPath(std::move(strFullPath)) {}
    uint64_t nId;
    std::string strPath;
};

struct CFileProblemPayload : CMessagePayload
{
    CFileProblemPayload(uint64_t nLoadId, std::string strMessage) : nId(nLoadId), strText(std::move(strMessage)) {}
    uint64_t nId;
    std::string strText;
};

struct CFileListLoadedPayload : CMessagePayload
{
    explicit CFileListLoadedPayload(uint64_t nLoadId) : nId(nLoadId) {}
    uint64_t nId;
};

// Most files sent in one WM_FILELIST_APPEND, and the longest a probed file
// waits for its send.
inline constexpr size_t kMaxFilesPerAppend = 64;
inline constexpr uint32_t kMaxAppendDelayMs = 25;

// The loading thread: probes each chosen file on this thread, has the window
// show what the probe has to say about it (waiting until it is answered) and
// sends the finished entries to pWindow. The list and its entries are only
// ever touched by the window's thread. Stops before the next file once the
// job's bContinue is cleared; always ends with WM_FILELIST_LOADED.
void LoadFilesThreadProc(const std::shared_ptr<CFileListLoadJob>& pJob, const std::shared_ptr<CMessageTarget>& pWindow);
