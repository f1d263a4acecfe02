// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>

#include "cli/SourceTree.h"
#include "engine/ConversionTask.h"
#include "filelist/FileProbe.h"

// Probes a source as the file list does, but takes a stream of unknown length
// as well: the entry of a convertible file, or
// nullopt with the reason the user is shown.
std::optional<FileListEntry> ProbeSource(const std::string& strPath, std::string& strReason);

// The conversion task of a probed source, with its own destination.
CConversionTask MakeSourceTask(const SourceFile& source, const FileListEntry& entry);
