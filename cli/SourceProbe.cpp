#include "cli/SourceProbe.h"

#include "batch/TaskMaker.h"
#include "filelist/FileProbe.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"

std::optional<AudioFileInfo> ProbeSource(const std::string& strPath, std::string& strReason)
{
    g_sourceTypeTable["FLAC"] = 1;
    const std::optional<FoundFile> found = FindFoundFile(strPath);
    if (!found) {
        strReason = StringFormat("%s was not found.", strPath.c_str());
        return std::nullopt;
    }
    std::string strMessage;
    const MessageBoxHandler fnOld = SetMessageBoxHandler([&](const std::string& strText, const std::string&, unsigned) {
        strMessage = strText;
        return IDOK;
    });
    AudioFileInfo info;
    FileRowTexts row;
    DescribeFoundFile(*found, info, row);
    ProbeAudioFile(found->fullPath, info, row);
    SetMessageBoxHandler(fnOld);
    if (!info.invalid)
        return info;
    strReason = strMessage.empty()
                    ? StringFormat("Cannot convert %s: it cannot be read or holds no audio.", found->fullPath.c_str())
                    : strMessage;
    return std::nullopt;
}

CConversionTask MakeSourceTask(const SourceFile& source, const AudioFileInfo& info)
{
    const size_t nSlash = source.path.rfind('/');
    CConversionTask task = MakeConversionTask(source.path.substr(0, nSlash + 1), source.path.substr(nSlash + 1), info);
    task.m_strDest = source.destination;
    return task;
}
