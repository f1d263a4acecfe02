// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/CliOptions.h"

// The worker mode of kestrune-batch: converts one file at a time, as the
// parent hands them out on standard input, and reports each file's log
// lines, destination, progress and result on standard output. Returns the
// process's exit status: 0 at the end of its input, 130 when stopped by
// SIGTERM (also sent when the parent dies).
int RunWorker(const CliOptions& options);
