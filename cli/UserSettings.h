// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/CliOptions.h"

// Fills g_settings as the windowed program would load them, then applies the
// command line's values. The settings file is read, never written.
void ApplyUserSettings(const CliOptions& options);
