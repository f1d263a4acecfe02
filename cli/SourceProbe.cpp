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
    AudioFileInfo& info = probed->entry.info;
    // A stream written from a pipe does not know its length (a total of 0):
    // it converts all the same, ending where its frames end. The window keeps
    // refusing such a file.
    if (info.invalid && probed->message.empty() && info.channels != 0 && info.sampleRate != 0 &&
        info.interleavedSamples == 0)
        info.invalid = 0;
    if (!info.invalid)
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
