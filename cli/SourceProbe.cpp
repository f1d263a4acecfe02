// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SourceProbe.h"

#include "filelist/TaskMaker.h"
#include "filelist/TrackTasks.h"
#include "platform/Format.h"

std::optional<FileListEntry> ProbeSource(const std::string& strPath, std::string& strReason)
{
    std::optional<ProbedFile> probed = ProbePath(strPath);
    if (!probed) {
        strReason = StringFormat("%s was not found.", strPath.c_str());
        return std::nullopt;
    }
    if (!probed->entry.info.invalid)
        return std::move(probed->entry);
    // The window says nothing about these; a terminal run names every file it skips.
    strReason = probed->message.empty() ? StringFormat("Cannot convert %s: it cannot be read or holds no audio.",
                                                       probed->entry.FullPath().c_str())
                                        : probed->message;
    return std::nullopt;
}

CConversionTask MakeSourceTask(const SourceFile& source, const FileListEntry& entry)
{
    CConversionTask task = MakeConversionTask(entry.Folder(), entry.Name(), entry.info);
    task.m_strDest = source.destination;
    return source.track ? MakeTrackTask(task, *source.track, source.destination) : task;
}
