// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "filelist/TaskMaker.h"
#include "platform/CoreText.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

namespace {

// A name the rename may give: one directory entry in the entry's own folder.
bool IsPlainFileName(const std::string& strName)
{
    // Rejects an empty name, "." and "..", any slash (which would reach outside the folder), and
    // an embedded NUL, at which a C path call would cut the name off.
    return !strName.empty() && strName != "." && strName != ".." && strName.find('/') == std::string::npos &&
           strName.find('\0') == std::string::npos;
}

}  // namespace

const FileListEntry* CFileList::Add(FileListEntry entry)
{
    m_totals.Add(entry.info);
    // Each entry has its own heap allocation, so the returned pointer stays valid while the vector
    // grows or other entries are removed.
    m_entries.push_back(std::make_unique<FileListEntry>(std::move(entry)));
    return m_entries.back().get();
}

void CFileList::Remove(std::span<const FileListEntry* const> entries)
{
    // One pass over the list, however many go: removing a large selection
    // must not cost a search per entry.
    const std::unordered_set<const FileListEntry*> doomed(entries.begin(), entries.end());
    // The totals shrink only for entries actually erased, so a pointer listed twice or absent from
    // the list changes nothing.
    std::erase_if(m_entries, [&](const std::unique_ptr<FileListEntry>& pEntry) {
        if (!doomed.contains(pEntry.get()))
            return false;
        m_totals.Remove(pEntry->info);
        return true;
    });
}

std::vector<const FileListEntry*> CFileList::Entries() const
{
    // A snapshot of raw pointers; each one stays usable only until its entry is removed.
    std::vector<const FileListEntry*> entries;
    entries.reserve(m_entries.size());
    for (const std::unique_ptr<FileListEntry>& pEntry : m_entries)
        entries.push_back(pEntry.get());
    return entries;
}

bool CFileList::Rename(const FileListEntry* pEntry, const std::string& strNewName, std::string* pstrReason)
{
    std::string strReason;
    // The pointer is checked against the list first, so a stale one from a view yields a reason
    // instead of being followed. The first failing check decides the reason, and errno is read
    // right after RenameNoReplace: EEXIST is worded as a name clash, and any other code is given
    // by strerror.
    FileListEntry* pOwned = Find(pEntry);
    if (!pOwned)
        strReason = CoreText("Kestrune::FileList", "the entry is no longer in the list");
    else if (!IsPlainFileName(strNewName))
        strReason = StringFormat(CoreText("Kestrune::FileList", "\"%s\" is not a file name within the folder"),
                                 strNewName.c_str());
    else if (!RenameNoReplace(pOwned->FullPath(), pOwned->Folder() + strNewName))
        strReason = errno == EEXIST ? StringFormat(CoreText("Kestrune::FileList", "a file named \"%s\" already exists"),
                                                   strNewName.c_str())
                                    : std::string(std::strerror(errno));
    // A non-empty reason means some check failed, so the row keeps its old name.
    if (!strReason.empty()) {
        if (pstrReason)
            *pstrReason = std::move(strReason);
        return false;
    }
    // Only the name cell changes and the folder stays, so FullPath now gives the renamed file.
    pOwned->row.texts[COLUMN_NAME] = strNewName;
    return true;
}

std::vector<CConversionTask> CFileList::MakeTasks(std::span<const FileListEntry* const> entries)
{
    std::vector<CConversionTask> tasks;
    for (const FileListEntry* pEntry : entries) {
        // Null and invalid entries are skipped, so the result may be shorter than the input and
        // its positions need not match the input's.
        if (pEntry && !pEntry->info.invalid)
            tasks.push_back(MakeConversionTask(pEntry->Folder(), pEntry->Name(), pEntry->info));
    }
    return tasks;
}

FileListEntry* CFileList::Find(const FileListEntry* pEntry) const
{
    // A linear search by address; Rename needs the owned, non-const entry behind the caller's
    // const pointer.
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [pEntry](const std::unique_ptr<FileListEntry>& pOwned) { return pOwned.get() == pEntry; });
    return it == m_entries.end() ? nullptr : it->get();
}
