// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The CPUs this process may run on (its affinity mask), at least 1.
int UsableCpuCount();
