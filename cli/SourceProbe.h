#pragma once
#include <optional>
#include <string>

#include "cli/SourceTree.h"
#include "engine/ConversionTask.h"
#include "filelist/AudioFileInfo.h"

// Probes a source as the file list does, without a message box: the record
// of a convertible file, or nullopt with the reason the user is shown.
std::optional<AudioFileInfo> ProbeSource(const std::string& strPath, std::string& strReason);

// The conversion task of a probed source, with its own destination.
CConversionTask MakeSourceTask(const SourceFile& source, const AudioFileInfo& info);
