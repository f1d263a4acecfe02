// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>

// The threads this process has now, as the kernel lists them.
size_t ThreadCount();
