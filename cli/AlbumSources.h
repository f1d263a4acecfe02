// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/SourceTree.h"

// The run's sources as they are converted: an album image with a usable cue
// sheet becomes one source per track (unless --no-split), and with --names
// every destination is made from the source's tags under strOutputFolder.
// A cue sheet that cannot be used goes to fnWarn, one line each.
std::vector<SourceFile> ExpandSources(std::vector<SourceFile> sources, const CliOptions& options,
                                      const std::string& strOutputFolder,
                                      const std::function<void(const std::string&)>& fnWarn);

// The worker's request for a source, and the source back from it.
std::vector<std::string> ConvertRequest(const SourceFile& source);
std::optional<SourceFile> SourceFromRequest(const std::vector<std::string>& request);
