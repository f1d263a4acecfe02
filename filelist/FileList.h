// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/ConversionTask.h"
#include "filelist/FileListTotals.h"
#include "filelist/FileProbe.h"

// The files the user has listed: owns each entry (its record and cell texts)
// and keeps the running totals over them. A view shows the entries in its own
// order and refers to them by the stable pointers Add returns. Used by one
// thread; the probing that makes the entries may run on another.
class CFileList
{
public:
    // Takes the entry over and counts it into the totals.
    const FileListEntry* Add(FileListEntry entry);
    // Forgets the given entries and takes them out of the totals; pointers
    // not in the list are ignored.
    void Remove(std::span<const FileListEntry* const> entries);

    // In the order they were added.
    std::vector<const FileListEntry*> Entries() const;
    const FileListTotals& Totals() const { return m_totals; }

    // Renames the entry's file within its folder: the new name must be a plain
    // file name, and no other file is ever replaced. On success the entry
    // carries the new name; on failure nothing changes and pstrReason (when
    // given) says why, in words.
    bool Rename(const FileListEntry* pEntry, const std::string& strNewName, std::string* pstrReason = nullptr);

    // One conversion task for each valid entry, in the given order; the
    // destinations lie in the output folder of g_settings.
    static std::vector<CConversionTask> MakeTasks(std::span<const FileListEntry* const> entries);

private:
    FileListEntry* Find(const FileListEntry* pEntry) const;

    std::vector<std::unique_ptr<FileListEntry>> m_entries;
    FileListTotals m_totals;
};
